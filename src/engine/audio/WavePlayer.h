// WavePlayer: plays a CWaveBuffer on a device of the installed WaveOut, knows the frame being
// heard, and moves a playing result to new samples at that frame.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/PlayedSound.h"
#include "audio/WaveOut.h"

class CWaveBuffer;
class Reporter;

class WavePlayer {
 public:
  WavePlayer() = default;
  ~WavePlayer();
  WavePlayer(const WavePlayer&) = delete;
  WavePlayer& operator=(const WavePlayer&) = delete;

  // Plays the whole wave once from its first byte; listener hears once when it has finished
  // (at once for an empty wave). On a device that cannot be opened, tells reporter and
  // returns false, and no notice follows. The device reads the wave in place: it stays, as it
  // is, until Stop.
  bool Play(const CWaveBuffer& wave, PlaybackListener& listener, Reporter& reporter);
  // The same from frame on (the end of the wave for any frame past it), heard from there at
  // once: a playing wave stops first, its listener hearing of it as at Stop.
  bool PlayFrom(const CWaveBuffer& wave, uint32_t frame, PlaybackListener& listener,
                Reporter& reporter);
  // Stops at once and closes the device; harmless when nothing plays.
  void Stop();
  bool IsPlaying() const { return m_device != nullptr; }
  // The number of the Play now sounding, 0 when none.
  uint64_t CurrentPlayback() const { return m_device ? m_playbackCount : 0; }
  // The frame being heard now, -1 when nothing plays.
  int64_t HeardFrame() const;

  // Exchanges the content of playing and other (a playing other stops first). While playing
  // plays, the device goes on at the same position in the new samples (a result of another
  // format stops it), heard from next when it was prepared from other beforehand, which
  // leaves this thread little to do; the old samples, now other's, are no longer read by it
  // and go when other lets them go.
  void ExchangeContent(CWaveBuffer& playing, CWaveBuffer& other, PlayedSound next = {});

  // Goes on at the same position from a sound of frames frames in the played format, of which
  // part holds the bytes from frame first on, ready frames of them so far; the part stays until
  // the sound moves on from it. False, nothing changed, where the device reads outside it.
  bool SwitchToPart(std::shared_ptr<const uint8_t[]> part, uint32_t first, uint32_t ready,
                    uint32_t frames);
  // ready frames of the part are there now.
  void ExtendPart(uint32_t ready);
  // Back from a part to the wave played, at the same position.
  void SwitchToWhole();

 private:
  std::unique_ptr<WaveOut> m_device;
  const CWaveBuffer* m_wave = nullptr;
  PlayedSound m_sound;
  std::shared_ptr<const uint8_t[]> m_part;
  // The length of what is heard, the part's while one is.
  uint32_t m_frames = 0;
  uint64_t m_playbackCount = 0;
};
