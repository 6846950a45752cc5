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
  std::unique_ptr<WaveOut> device = CreateWaveOut();
  std::string error =
      InProgramLanguage("音声出力装置がありません", "There is no audio output device");
  if (device == nullptr || !device->Open(m_format, listener, playback, error)) {
    reporter.Report(InProgramLanguage("音声を再生できません: ", "Cannot play the sound: ") + error);
    return false;
  }
  m_device = std::move(device);
  m_device->Write(m_data.get(), m_byteLength);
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
}
