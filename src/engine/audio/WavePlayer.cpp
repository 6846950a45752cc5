// Playing a wave through the installed WaveOut device.
#include "audio/WavePlayer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "audio/Reporter.h"
#include "audio/WaveBuffer.h"
#include "language/Language.h"

// Starts, moves and ends one playback at a time on a device that reads sample bytes in place.
// PlayFrom prepares a sound from the wave, opens a device and writes the bytes. Later calls
// redirect that device to exchanged content or to a part. The order is the same throughout: the
// device leaves the old bytes first, and only then are m_sound or m_part let go. A null m_device
// means nothing plays, and Stop, run here as well, returns to that state.
WavePlayer::~WavePlayer() { Stop(); }

bool WavePlayer::Play(const CWaveBuffer& wave, PlaybackListener& listener, Reporter& reporter) {
  return PlayFrom(wave, 0, listener, reporter);
}

bool WavePlayer::PlayFrom(const CWaveBuffer& wave, uint32_t frame, PlaybackListener& listener,
                          Reporter& reporter) {
  Stop();
  // Counted even when the wave is empty or the open fails, so a number is not used twice; the
  // first is 1, which leaves 0 to mean no playback.
  const uint64_t playback = ++m_playbackCount;
  if (wave.ByteLength() == 0) {
    // Nothing to hear: finish at once rather than leave the caller waiting for an end.
    listener.PostPlaybackDone(playback);
    return true;
  }
  std::string error =
      InProgramLanguage("音声出力装置がありません", "There is no audio output device");
  std::unique_ptr<WaveOut> device;
  if (!m_sound.Prepare(wave)) {
    error = InProgramLanguage("メモリが足りません", "There is not enough memory");
  } else {
    device = CreateWaveOut();
  }
  // Without a device the text chosen above stands; otherwise Open fills in its own reason.
  if (device == nullptr || !device->Open(m_sound.Format(), listener, playback, error)) {
    m_sound = PlayedSound();
    reporter.Report(InProgramLanguage("音声を再生できません: ", "Cannot play the sound: ") + error);
    return false;
  }
  m_device = std::move(device);
  m_wave = &wave;
  m_frames = wave.FrameCount();
  // A frame past the end becomes the end. With 4-byte frames, frame 1000 starts at byte 4000,
  // multiplied in 64 bits.
  const uint64_t from = std::min<uint64_t>(frame, wave.FrameCount()) * m_sound.Format().blockAlign;
  m_device->Write(m_sound.Bytes(), m_sound.Size(), std::min(from, m_sound.Size()));
  return true;
}

namespace {

bool SameFormat(const WaveFormat& a, const WaveFormat& b) {
  return std::memcmp(&a, &b, sizeof(WaveFormat)) == 0;
}

}  // namespace

void WavePlayer::ExchangeContent(CWaveBuffer& playing, CWaveBuffer& other, PlayedSound next) {
  if (m_wave == &other) Stop();
  playing.ExchangeContent(other);
  if (m_wave != &playing) return;
  // playing already holds the new content here, while m_sound still has the format the device was
  // opened with.
  if (!SameFormat(PlayedFormatOf(playing), m_sound.Format())) {
    Stop();
    return;
  }
  // next need not have been prepared beforehand; without one, nothing is left to hear.
  if (!next.IsOf(playing) && !next.Prepare(playing)) {
    Stop();
    return;
  }
  // Until Switch returns the device may still read the old sound, which next keeps till then.
  std::swap(m_sound, next);
  SwitchToWhole();
}

bool WavePlayer::SwitchToPart(std::shared_ptr<const uint8_t[]> part, uint32_t first, uint32_t ready,
                              uint32_t frames) {
  if (m_device == nullptr) return false;
  const uint64_t frameBytes = m_sound.Format().blockAlign;
  if (!m_device->SwitchToPart(part.get(), first * frameBytes, ready * frameBytes,
                              frames * frameBytes)) {
    return false;
  }
  // Any earlier part is released only now, when the device has moved to the new one.
  m_part = std::move(part);
  m_frames = frames;
  return true;
}

void WavePlayer::ExtendPart(uint32_t ready) {
  if (m_part != nullptr) m_device->ExtendPart(uint64_t{ready} * m_sound.Format().blockAlign);
}

void WavePlayer::SwitchToWhole() {
  if (m_device == nullptr) return;
  m_device->Switch(m_sound.Bytes(), m_sound.Size());
  // Dropped after Switch, since the device may read the part until that returns.
  m_part.reset();
  m_frames = m_wave->FrameCount();
}

int64_t WavePlayer::HeardFrame() const {
  if (m_device == nullptr) return -1;
  return std::clamp<int64_t>(m_device->HeardFrames(), 0, m_frames);
}

void WavePlayer::Stop() {
  if (m_device == nullptr) return;
  // Reset ends the reading before the sound and the part are freed below.
  m_device->Reset();
  m_device->Close();
  m_device.reset();
  m_wave = nullptr;
  m_sound = PlayedSound();
  m_part.reset();
}
