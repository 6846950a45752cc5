// A sound file of a format other than WAV decoded by libsndfile a block at a time, over the
// bytes a RiffReader holds: a file read where asked, or a pipe whose first bytes the RIFF search
// kept and whose rest is read forward only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/LoadResult.h"
#include "audio/WaveLayout.h"
#include "formats/SoundTags.h"

class RiffReader;
class CWaveBuffer;

class SoundFileReader {
 public:
  explicit SoundFileReader(RiffReader& bytes);
  ~SoundFileReader();
  SoundFileReader(const SoundFileReader&) = delete;
  SoundFileReader& operator=(const SoundFileReader&) = delete;

  // Whether libsndfile recognises the bytes; when not, Error says what it answered.
  bool Open();
  const std::string& Error() const { return m_error; }
  // A WAV file of the little-endian family is ours to read or refuse, never libsndfile's.
  bool IsOwnWave() const;

  // Loaded with wave given the format its samples are held in (the common scale's rule: 8- and
  // 16-bit lossless integers as 16-bit PCM of their width, wider ones as 24- or 32-bit PCM,
  // float as float of its width, anything lossy as 32-bit float), or why not.
  LoadResult Describe(CWaveBuffer& wave) const;
  // What the decoder says the file is, for the user: "FLAC, 24-bit PCM".
  std::string FormatName() const;
  SoundTags Tags() const;

  // The frames the decoder gives in advance, where it knows them exactly.
  bool LengthKnown() const { return m_lengthKnown; }
  uint64_t Frames() const { return m_frames; }
  // Reads the whole file once to count its frames, then starts again; false where it cannot
  // go back (a pipe).
  bool CountFrames();

  // Reads count frames from frame first on, in the format Describe gave, into dst; first may
  // only go back where the file can seek. Answers how many whole frames arrived.
  uint64_t Read(uint64_t first, uint64_t count, uint8_t* dst);
  // The errno of a read of the bytes that failed, 0 when none did.
  int ReadError() const;

  // The bytes behind libsndfile's reads.
  struct Bytes;

 private:
  enum class Held : uint8_t { kUnsigned8, kInt16, kInt24, kInt32, kFloat32, kFloat64 };
  Held HeldAs() const;
  uint64_t Decode(uint64_t count, uint8_t* dst);

  std::unique_ptr<Bytes> m_bytes;
  void* m_file = nullptr;
  int m_format = 0;
  int m_channels = 0;
  int m_rate = 0;
  uint64_t m_frames = 0;
  bool m_lengthKnown = false;
  uint64_t m_position = 0;
  std::string m_error;
  std::vector<int32_t> m_scratch;
};

// The tags libsndfile reads from a file of any format, a WAV file's LIST chunk among them; none
// from a pipe, whose bytes a render still has to read.
SoundTags FileTags(RiffReader& bytes);
