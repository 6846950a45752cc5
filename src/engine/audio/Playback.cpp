// Play and Stop of CWaveBuffer over the installed WaveOut device.
#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "audio/Reporter.h"
#include "audio/WaveBuffer.h"
#include "language/Language.h"

namespace {

// Plays a wave through a device that the installed factory makes. Play stops what was heard
// before, makes a float copy when the wave holds 24-bit integers, opens the device and hands it
// the bytes. A non-null m_device marks a wave that is playing, and the bytes it was given must
// stay in place until Stop or a switch. ExchangeContent swaps two waves and lets a running device
// go on with the new content where the format allows it.
WaveOutFactory& InstalledFactory() {
  static WaveOutFactory factory;
  return factory;
}

}  // namespace

void SetWaveOutFactory(WaveOutFactory factory) { InstalledFactory() = std::move(factory); }

// Null when no factory is installed; Play then reports its preset text about a missing device.
std::unique_ptr<WaveOut> CreateWaveOut() {
  const WaveOutFactory& factory = InstalledFactory();
  return factory ? factory() : nullptr;
}

// The device takes plain records only; 24 bits, which no sink takes, play as float. The wave
// itself stays as it is.
WaveFormat CWaveBuffer::PlayedFormat() const {
  WaveFormat played = m_format;
  played.formatTag = m_kind == SampleKind::kFloat ? kWaveFormatFloat : kWaveFormatPcm;
  if (m_slotCode == SlotCode::kInt24) {
    played.formatTag = kWaveFormatFloat;
    played.bitsPerSample = 32;
    played.blockAlign = static_cast<uint16_t>(m_format.channels * sizeof(float));
    // Both sizes follow the wider sample: 48000 Hz stereo goes from 6 to 8 bytes a frame and from
    // 288000 to 384000 bytes a second.
    played.avgBytesPerSec = m_format.samplesPerSec * played.blockAlign;
  }
  return played;
}

bool CWaveBuffer::PrepareToPlay() {
  // Assigning a new vector gives the old copy's memory back, which clear() would not.
  m_playbackSamples = std::vector<float>();
  if (m_slotCode != SlotCode::kInt24) return true;
  const int channels = m_format.channels;
  try {
    // Reserving the whole size here keeps the allocation inside the try; the push_back calls below
    // then never reallocate.
    m_playbackSamples.reserve(size_t{FrameCount()} * channels);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (uint32_t frame = 0; frame < FrameCount(); ++frame) {
    for (int channel = 1; channel <= channels; ++channel) {
      m_playbackSamples.push_back(static_cast<float>(GetSample(frame, channel)) / kWideFullScale);
    }
  }
  return true;
}

// For 24 bits this points into the copy, so PrepareToPlay must have succeeded first, and the
// pointer holds only until m_playbackSamples is replaced.
const uint8_t* CWaveBuffer::PlayedBytes() const {
  if (m_slotCode != SlotCode::kInt24) return m_data.get();
  return reinterpret_cast<const uint8_t*>(m_playbackSamples.data());
}

uint64_t CWaveBuffer::PlayedSize() const {
  if (m_slotCode != SlotCode::kInt24) return m_byteLength;
  return m_playbackSamples.size() * sizeof(float);
}

bool CWaveBuffer::Play(PlaybackListener& listener, Reporter& reporter) {
  Stop();
  // Each call takes a new number, which goes to the listener or the device, so the end of an
  // earlier playback can be told from this one's.
  const uint64_t playback = ++m_playbackCount;
  if (m_byteLength == 0) {
    // Nothing to hear: finish at once rather than leave the caller waiting for an end.
    listener.PostPlaybackDone(playback);
    return true;
  }
  std::string error =
      InProgramLanguage("音声出力装置がありません", "There is no audio output device");
  std::unique_ptr<WaveOut> device;
  if (!PrepareToPlay()) {
    error = InProgramLanguage("メモリが足りません", "There is not enough memory");
  } else {
    device = CreateWaveOut();
  }
  // The device becomes m_device only once it is open, so after a failure the wave counts as not
  // playing.
  if (device == nullptr || !device->Open(PlayedFormat(), listener, playback, error)) {
    m_playbackSamples = std::vector<float>();
    reporter.Report(InProgramLanguage("音声を再生できません: ", "Cannot play the sound: ") + error);
    return false;
  }
  m_device = std::move(device);
  m_device->Write(PlayedBytes(), PlayedSize());
  return true;
}

namespace {

bool SameFormat(const WaveFormat& a, const WaveFormat& b) {
  return std::memcmp(&a, &b, sizeof(WaveFormat)) == 0;
}

}  // namespace

void CWaveBuffer::ExchangeContent(CWaveBuffer& other) {
  // A device of other would still be reading bytes that are about to change owner. Without a
  // device Stop returns early, so a copy that other prepared survives for the swap.
  other.Stop();
  // Taken before the swap, because this is the format the running device was opened with.
  const WaveFormat playedBefore = PlayedFormat();
  std::swap(m_format, other.m_format);
  std::swap(m_kind, other.m_kind);
  std::swap(m_slotCode, other.m_slotCode);
  std::swap(m_channelMask, other.m_channelMask);
  std::swap(m_data, other.m_data);
  std::swap(m_byteLength, other.m_byteLength);
  std::swap(m_windowed, other.m_windowed);
  std::swap(m_windowFirst, other.m_windowFirst);
  std::swap(m_windowedFrames, other.m_windowedFrames);
  std::swap(m_playbackSamples, other.m_playbackSamples);
  std::swap(m_loadedPath, other.m_loadedPath);
  std::swap(m_beyondFullScale, other.m_beyondFullScale);
  std::swap(m_wraps, other.m_wraps);
  if (m_device == nullptr) {
    m_playbackSamples = std::vector<float>();
    return;
  }
  // The device stays open in its old format, so bytes of another rate, width or channel count
  // cannot be switched in.
  if (!SameFormat(PlayedFormat(), playedBefore)) {
    Stop();
    return;
  }
  // other need not have made its copy beforehand; without one, nothing is left to hear.
  if (m_slotCode == SlotCode::kInt24 &&
      m_playbackSamples.size() != size_t{FrameCount()} * m_format.channels && !PrepareToPlay()) {
    Stop();
    return;
  }
  // Until this returns the device may still read the old bytes, which other keeps.
  m_device->Switch(PlayedBytes(), PlayedSize());
}

// Gives -1 when nothing plays; otherwise the device's count is held within 0 and the wave's frame
// count.
int64_t CWaveBuffer::HeardFrame() const {
  if (m_device == nullptr) return -1;
  return std::clamp<int64_t>(m_device->HeardFrames(), 0, FrameCount());
}

void CWaveBuffer::Stop() {
  if (m_device == nullptr) return;
  // The device is reset, closed and destroyed before the copy is freed, since it may be reading
  // from that copy.
  m_device->Reset();
  m_device->Close();
  m_device.reset();
  m_playbackSamples = std::vector<float>();
}
