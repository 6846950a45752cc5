// CWaveBuffer: an in-memory PCM wave with sample access in a common signed 16-bit scale,
// RIFF WAVE reading and writing, and playback on a WaveOut device.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "audio/WaveFormat.h"
#include "audio/WaveOut.h"

class Reporter;

class CWaveBuffer {
 public:
  CWaveBuffer();
  ~CWaveBuffer();
  CWaveBuffer(const CWaveBuffer&) = delete;
  CWaveBuffer& operator=(const CWaveBuffer&) = delete;

  // Fills the format header (tag PCM) and drops all sample data.
  void SetFormat(int channels, uint32_t sampleRate, int bitsPerSample);
  // Sets the byte length, keeping old bytes and filling new ones with silence. Returns false,
  // leaving the wave as it was, when the memory cannot be obtained.
  bool Resize(uint32_t bytes);
  bool ResizeFrames(uint32_t frames);

  uint32_t FrameCount() const;
  uint32_t SampleRate() const { return m_format.samplesPerSec; }
  int Channels() const { return m_format.channels; }
  uint16_t BitsPerSample() const { return m_format.bitsPerSample; }

  // One sample in the 16-bit scale; 0 outside the wave. A mono wave answers channel 1 for
  // any channel asked.
  int32_t GetSample(uint32_t frame, int channel) const;
  // Linear interpolation between frame trunc(position) and the next one.
  int32_t GetSampleAt(double position, int channel) const;
  // Stores value, wrapped to the wave's width, into the channels of mask (1 left, 2 right).
  void PutSample(uint32_t frame, int32_t value, int mask);

  // Reads a RIFF WAVE file; on failure tells reporter why (path + reason) and returns false.
  bool Load(const std::string& path, Reporter& reporter);
  // The file the samples came from; empty unless the last Load succeeded.
  const std::string& LoadedPath() const { return m_loadedPath; }
  // Writes a canonical 44-byte-header WAV file through a temporary file in the same folder;
  // on failure tells reporter and leaves any existing file untouched.
  bool Save(const std::string& path, Reporter& reporter) const;

  // Plays the whole wave once from its first byte; listener hears once when it has finished
  // (at once for an empty wave). On a device that cannot be opened, tells reporter and
  // returns false, and no notice follows.
  bool Play(PlaybackListener& listener, Reporter& reporter);
  // Stops at once and closes the device; harmless when nothing plays.
  void Stop();
  bool IsPlaying() const { return m_device != nullptr; }
  // The number of the Play now sounding, 0 when none.
  uint64_t CurrentPlayback() const { return m_device ? m_playbackCount : 0; }
  // The frame being heard now, -1 when nothing plays.
  int64_t HeardFrame() const;

  const WaveFormat& Format() const { return m_format; }
  const uint8_t* Data() const { return m_data.get(); }
  uint8_t* Data() { return m_data.get(); }
  uint32_t ByteLength() const { return m_byteLength; }

 private:
  struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
  };

  void Release();

  WaveFormat m_format{};
  std::unique_ptr<WaveOut> m_device;
  std::unique_ptr<uint8_t, FreeDeleter> m_data;
  uint32_t m_byteLength = 0;
  uint64_t m_playbackCount = 0;
  std::string m_loadedPath;
};
