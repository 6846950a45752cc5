// Test sounds and the sample-for-sample comparisons with what the monitor recorded.
#include "PlaybackSupport.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <unordered_map>

#include "audio/WaveFile.h"

namespace {

// Puts 8-bit samples on the 16-bit scale of the recording: 128 becomes 0, 0 becomes -32768 and 255
// becomes 32512.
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

// The noise starts from a fixed state, so equal arguments give equal sound bytes. A sample at the
// silent level is drawn again, which leaves no silent frame within the sound: FirstSounding and
// LastSounding find its true edges.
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

bool LoadTestSoundAsSource(CWaveBuffer& source, const std::string& path, uint32_t rate, int leadMs,
                           int soundMs) {
  CWaveBuffer sound;
  BuildTestSound(sound, 16, rate, leadMs, soundMs);
  RecordingReporter reporter;
  // The sound goes through a file, so source ends up as LoadWave leaves it; a failed save skips
  // the load.
  return SaveWave(sound, path, reporter) && LoadWave(source, path).Loaded();
}

int64_t LengthUs(const CWaveBuffer& wave) {
  return static_cast<int64_t>(wave.FrameCount()) * 1'000'000 / wave.SampleRate();
}

std::vector<StereoFrame> ExpectedAtMonitor(const CWaveBuffer& wave) {
  std::vector<StereoFrame> expected;
  const uint64_t rate = wave.SampleRate();
  for (uint64_t j = 0;; ++j) {
    // Rounding down holds a source frame until the next is due: at half the monitor's rate, j = 0,
    // 1, 2, 3 take source frames 0, 0, 1, 1.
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

// Both sides are lined up on their first sounding frame, so the length of the silence before it
// does not count. expected must hold a sounding frame. An empty string means a match.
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
  // Silence may follow the sound. With a start at 100 and 50 frames of sound, the last may lie at
  // 149; one at 152 is reported as 3 frames too many.
  if (heardEnd >= heardStart + static_cast<int64_t>(soundLength)) {
    out << "sound continues " << heardEnd - heardStart - static_cast<int64_t>(soundLength) + 1
        << " frames after the end";
    return out.str();
  }
  return {};
}

namespace {

// Three frames of the test sound's noise name their position unambiguously.
constexpr size_t kRunFrames = 3;

uint64_t RunKey(const std::vector<StereoFrame>& frames, size_t at) {
  uint64_t key = 1469598103934665603u;
  for (size_t k = 0; k < kRunFrames; ++k) {
    // Going through uint16_t keeps a negative right sample from filling the upper half with ones:
    // left 1 and right -1 give 0x0001FFFF.
    const auto word = static_cast<uint32_t>(static_cast<uint16_t>(frames[at + k].left)) << 16 |
                      static_cast<uint16_t>(frames[at + k].right);
    key = (key ^ word) * 1099511628211u;
  }
  return key;
}

std::unordered_map<uint64_t, int64_t> RunPositions(const std::vector<StereoFrame>& frames) {
  std::unordered_map<uint64_t, int64_t> positions;
  for (size_t at = 0; at + kRunFrames <= frames.size(); ++at) {
    // emplace keeps the earliest position when a run occurs twice.
    positions.emplace(RunKey(frames, at), static_cast<int64_t>(at));
  }
  return positions;
}

bool Follows(const std::vector<StereoFrame>& frames, int64_t position, const StereoFrame& frame) {
  return position < static_cast<int64_t>(frames.size()) &&
         frames[static_cast<size_t>(position)] == frame;
}

}  // namespace

// Walks the recording once, with position at the last frame matched in the result being heard. A
// sounding frame continues that result, continues second at the same place, or is looked up by its
// run. The change to second is never undone. On failure the fields hold what was traced so far.
SwitchTrace TraceSwitch(const std::vector<StereoFrame>& heard,
                        const std::vector<StereoFrame>& first,
                        const std::vector<StereoFrame>& second) {
  SwitchTrace trace;
  const int64_t start = FirstSounding(heard);
  int64_t position = FirstSounding(first);
  if (start < 0 || position < 0) {
    trace.failure = "the monitor heard only silence";
    return trace;
  }
  if (heard[static_cast<size_t>(start)] != first[static_cast<size_t>(position)]) {
    trace.failure = "the sound does not begin with the first result's first frame";
    return trace;
  }
  const auto firstRuns = RunPositions(first);
  const auto secondRuns = RunPositions(second);
  bool switched = false;
  int64_t gap = 0;
  const auto jumpTo = [&](int64_t to) {
    // position + 1 is where unbroken sound would go on: from 999, landing at 1480 or at 520 is a
    // jump of 480 either way.
    trace.largestJump = std::max(trace.largestJump, std::abs(to - (position + 1)));
    position = to;
  };
  for (size_t i = static_cast<size_t>(start) + 1; i < heard.size(); ++i) {
    const StereoFrame& frame = heard[i];
    // Silence does not move position. With position 10 and a silent frame 11 in the result, sound
    // resumes at 12 where 11 was due: a jump of 1.
    if (frame == StereoFrame{}) {
      ++gap;
      continue;
    }
    // Measured only once sound resumes, so the silence after the last sounding frame is no gap.
    if (gap > trace.longestGap) {
      trace.longestGap = gap;
      trace.longestGapAt = static_cast<int64_t>(i) - gap;
    }
    gap = 0;
    // While both results agree the trace stays in first, so switchedAt can come later than the
    // change itself.
    if (Follows(switched ? second : first, position + 1, frame)) {
      ++position;
      continue;
    }
    if (!switched && Follows(second, position + 1, frame)) {
      switched = true;
      trace.switchedAt = static_cast<int64_t>(i);
      ++position;
      continue;
    }
    // The last two recorded frames have no full run, so a break there cannot be located and ends
    // as a failure.
    const bool runFits = i + kRunFrames <= heard.size();
    const uint64_t key = runFits ? RunKey(heard, i) : 0;
    const auto inSecond = runFits ? secondRuns.find(key) : secondRuns.end();
    const auto inFirst = runFits ? firstRuns.find(key) : firstRuns.end();
    // second is tried before first, so a run found in both counts as the switch.
    if (inSecond != secondRuns.end()) {
      if (!switched) {
        switched = true;
        trace.switchedAt = static_cast<int64_t>(i);
        // Taken before jumpTo moves position; unlike largestJump it keeps its sign, negative when
        // the sound goes back.
        trace.switchJump = inSecond->second - (position + 1);
      }
      jumpTo(inSecond->second);
    } else if (inFirst != firstRuns.end() && !switched) {
      jumpTo(inFirst->second);
    } else {
      std::ostringstream out;
      out << "recorded frame " << i << " " << Describe(frame) << " is "
          << (inFirst != firstRuns.end() ? "the first result's, after the second's"
                                         : "neither result's")
          << " (position " << position + 1 << ")";
      trace.failure = out.str();
      return trace;
    }
  }
  // position has to stand on the last frame of the result heard. Silence never advances it, so
  // callers must trim a silent tail first.
  const int64_t end = static_cast<int64_t>((switched ? second : first).size()) - 1;
  if (!switched) {
    trace.failure = "the second result was never heard";
  } else if (position != end) {
    // PlaybackLiveTest recognises a recording it cut short by the opening words of this text, so
    // both must change together.
    trace.failure = "the recording ends at position " + std::to_string(position) + " of " +
                    std::to_string(end + 1);
  }
  return trace;
}
