// The audio output device that WavePlayer plays through, and who hears of the end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/WaveFormat.h"

// Told once per Play that the device has finished with the buffer (played out or reset).
// playback is the number WavePlayer::Play gave that Play, so that a late notice of a
// stopped playback can be told from the end of the current one. May be called from any
// thread: implementations only post a message to their window.
class PlaybackListener {
 public:
  virtual ~PlaybackListener() = default;
  virtual void PostPlaybackDone(uint64_t playback) = 0;
};

class WaveOut {
 public:
  virtual ~WaveOut() = default;
  // Opens the default output for exactly this PCM format. On failure fills error with a
  // short reason for the user and returns false.
  virtual bool Open(const WaveFormat& format, PlaybackListener& listener, uint64_t playback,
                    std::string& error) = 0;
  // Starts playing the bytes once from byte from on, asynchronously, reading them in place (no
  // copy); the frames before from count as heard. The bytes stay valid and unchanged until
  // Reset or a Switch away from them.
  virtual void Write(const uint8_t* data, uint64_t size, uint64_t from) = 0;
  // Goes on from other bytes of the same format at the same position: whatever the device
  // reads from now on comes from data. Once this returns, the old bytes are never read again
  // and may be freed. When data ends before the position, playback ends as at the end of the
  // sound. Nothing happens once the playback has ended or been reset.
  virtual void Switch(const uint8_t* data, uint64_t size) = 0;
  // The same for a sound of size bytes of which data holds the bytes from byte from on, ready
  // of them so far (more come with ExtendPart); reads wait at the last one. False, switching
  // nothing, where the device reads outside them, and on a device that plays no parts.
  virtual bool SwitchToPart(const uint8_t*, uint64_t /*from*/, uint64_t /*ready*/,
                            uint64_t /*size*/) {
    return false;
  }
  virtual void ExtendPart(uint64_t /*ready*/) {}
  // Stops at once; the buffer counts as done, so the listener still hears of it once.
  virtual void Reset() = 0;
  // Frames of the buffer heard so far, the output's latency taken off; asked on the
  // user-interface thread.
  virtual int64_t HeardFrames() const = 0;
  virtual void Close() = 0;
};

using WaveOutFactory = std::function<std::unique_ptr<WaveOut>()>;

// The desktop program installs the real device; tests install a double. Without one,
// every Open fails with a message.
void SetWaveOutFactory(WaveOutFactory factory);
std::unique_ptr<WaveOut> CreateWaveOut();
