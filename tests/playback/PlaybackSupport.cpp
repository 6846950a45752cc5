// Test sounds and the sample-for-sample comparison with what the monitor recorded.
#include "PlaybackSupport.h"

#include <cstring>
#include <sstream>

namespace {

int16_t WidenedSample(const CWaveBuffer& wave, uint32_t frame, int channel) {
  const uint8_t* sample = wave.Data() + static_cast<size_t>(frame) * wave.Format().blockAlign +
                          static_cast<size_t>(channel) * (wave.BitsPerSample() / 8);
  if (wave.BitsPerSample() == 8) return static_cast<int16_t>((sample[0] - 128) * 256);
  int16_t value;
  std::memcpy(&value, sample, sizeof value);
  return value;
}

std::string Describe(const StereoFrame& frame) {
  return "(" + std::to_string(frame.left) + ", " + std::to_string(frame.right) + ")";
}

}  // namespace

void BuildTestSound(CWaveBuffer& wave, int bits, uint32_t rate, int leadMs, int soundMs) {
  wave.SetFormat(2, rate, bits);
  const uint32_t leadFrames = rate * static_cast<uint32_t>(leadMs) / 1000;
  const uint32_t soundFrames = rate * static_cast<uint32_t>(soundMs) / 1000;
  wave.ResizeFrames(leadFrames + soundFrames);
  uint32_t state = 12345;
  uint8_t* bytes = wave.Data() + static_cast<size_t>(leadFrames) * wave.Format().blockAlign;
  const size_t soundBytes = static_cast<size_t>(soundFrames) * wave.Format().blockAlign;
  for (size_t i = 0; i < soundBytes;) {
    state = state * 1103515245u + 12345u;
    const auto noise = static_cast<uint16_t>(state >> 16);
    if (bits == 8) {
      const auto value = static_cast<uint8_t>(noise);
      if (value == 0x80) continue;
      bytes[i++] = value;
    } else {
      if (noise == 0) continue;
      std::memcpy(bytes + i, &noise, sizeof noise);
      i += sizeof noise;
    }
  }
}

int64_t LengthUs(const CWaveBuffer& wave) {
  return static_cast<int64_t>(wave.FrameCount()) * 1'000'000 / wave.SampleRate();
}

std::vector<StereoFrame> ExpectedAtMonitor(const CWaveBuffer& wave) {
  std::vector<StereoFrame> expected;
  const uint64_t rate = wave.SampleRate();
  for (uint64_t j = 0;; ++j) {
    const uint64_t source = j * rate / kMonitorRate;
    if (source >= wave.FrameCount()) break;
    const auto frame = static_cast<uint32_t>(source);
    expected.push_back({WidenedSample(wave, frame, 0), WidenedSample(wave, frame, 1)});
  }
  return expected;
}

int64_t FirstSounding(const std::vector<StereoFrame>& frames) {
  for (size_t i = 0; i < frames.size(); ++i) {
    if (frames[i] != StereoFrame{}) return static_cast<int64_t>(i);
  }
  return -1;
}

int64_t LastSounding(const std::vector<StereoFrame>& frames) {
  for (size_t i = frames.size(); i-- > 0;) {
    if (frames[i] != StereoFrame{}) return static_cast<int64_t>(i);
  }
  return -1;
}

std::string DescribeMismatch(const std::vector<StereoFrame>& heard,
                             const std::vector<StereoFrame>& expected) {
  const int64_t heardStart = FirstSounding(heard);
  const int64_t expectedStart = FirstSounding(expected);
  if (heardStart < 0) return "the monitor heard only silence";
  const size_t soundLength = expected.size() - static_cast<size_t>(expectedStart);
  std::ostringstream out;
  for (size_t k = 0; k < soundLength; ++k) {
    const size_t at = static_cast<size_t>(heardStart) + k;
    if (at >= heard.size()) {
      out << "the recording ends " << soundLength - k << " frames before the sound does";
      return out.str();
    }
    const StereoFrame& want = expected[static_cast<size_t>(expectedStart) + k];
    if (heard[at] != want) {
      out << "frame " << k << " of " << soundLength << " after the first sounding one: heard "
          << Describe(heard[at]) << ", built " << Describe(want);
      return out.str();
    }
  }
  const int64_t heardEnd = LastSounding(heard);
  if (heardEnd >= heardStart + static_cast<int64_t>(soundLength)) {
    out << "sound continues " << heardEnd - heardStart - static_cast<int64_t>(soundLength) + 1
        << " frames after the end";
    return out.str();
  }
  return {};
}
