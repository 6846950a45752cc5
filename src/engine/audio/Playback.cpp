// Play and Stop of CWaveBuffer over the installed WaveOut device.
#include <algorithm>
#include <utility>

#include "audio/Reporter.h"
#include "audio/WaveBuffer.h"
#include "language/Language.h"

namespace {

WaveOutFactory& InstalledFactory() {
  static WaveOutFactory factory;
  return factory;
}

}  // namespace

void SetWaveOutFactory(WaveOutFactory factory) { InstalledFactory() = std::move(factory); }

std::unique_ptr<WaveOut> CreateWaveOut() {
  const WaveOutFactory& factory = InstalledFactory();
  return factory ? factory() : nullptr;
}

bool CWaveBuffer::Play(PlaybackListener& listener, Reporter& reporter) {
  Stop();
  const uint64_t playback = ++m_playbackCount;
  if (m_byteLength == 0) {
    // Nothing to hear: finish at once rather than leave the caller waiting for an end.
    listener.PostPlaybackDone(playback);
    return true;
  }
  // The device takes plain records only; 24 bits, which no sink takes, play as float. The
  // wave itself stays as it is.
  WaveFormat played = m_format;
  played.formatTag = m_kind == SampleKind::kFloat ? kWaveFormatFloat : kWaveFormatPcm;
  m_playbackSamples.clear();
  if (m_slotCode == SlotCode::kInt24) {
    const int channels = m_format.channels;
    m_playbackSamples.reserve(size_t{FrameCount()} * channels);
    for (uint32_t frame = 0; frame < FrameCount(); ++frame) {
      for (int channel = 1; channel <= channels; ++channel) {
        m_playbackSamples.push_back(static_cast<float>(GetSample(frame, channel)) / kWideFullScale);
      }
    }
    played.formatTag = kWaveFormatFloat;
    played.bitsPerSample = 32;
    played.blockAlign = static_cast<uint16_t>(m_format.channels * sizeof(float));
    played.avgBytesPerSec = m_format.samplesPerSec * played.blockAlign;
  }
  std::unique_ptr<WaveOut> device = CreateWaveOut();
  std::string error =
      InProgramLanguage("音声出力装置がありません", "There is no audio output device");
  if (device == nullptr || !device->Open(played, listener, playback, error)) {
    reporter.Report(InProgramLanguage("音声を再生できません: ", "Cannot play the sound: ") + error);
    return false;
  }
  m_device = std::move(device);
  if (played.bitsPerSample == m_format.bitsPerSample) {
    m_device->Write(m_data.get(), m_byteLength);
  } else {
    m_device->Write(reinterpret_cast<const uint8_t*>(m_playbackSamples.data()),
                    static_cast<uint32_t>(m_playbackSamples.size() * sizeof(float)));
  }
  return true;
}

int64_t CWaveBuffer::HeardFrame() const {
  if (m_device == nullptr) return -1;
  return std::clamp<int64_t>(m_device->HeardFrames(), 0, FrameCount());
}

void CWaveBuffer::Stop() {
  if (m_device == nullptr) return;
  m_device->Reset();
  m_device->Close();
  m_device.reset();
  m_playbackSamples = std::vector<float>();
}
