// What came of reading a WAV file: loaded, or the reason it was not, with what the file
// held where a front end names it to the user.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "audio/WaveFormat.h"

enum class LoadStatus {
  Loaded,
  CannotOpen,
  NotWave,
  BadStructure,
  UnsupportedFormat,
  TooLong,
  NoData,
  OutOfMemory,
};

// The first property of an unsupported format record that no render step can take.
enum class FormatProblem {
  None,
  ShortRecord,  // fewer than the 16 bytes of the plain record
  Encoding,     // none of PCM, IEEE float, A-law and µ-law
  NoChannels,
  SampleWidth,  // a width that the coding does not come in here
  BlockAlign,   // the frame size does not match the channels and the width
  SampleRate,
  Channels,   // more than the two that every render step reads
  SubFormat,  // an extensible record's sub-format outside the standard family
  BigEndian,  // the big-endian form (RIFX), whose samples no render step reads
};

struct LoadResult {
  LoadStatus status = LoadStatus::Loaded;

  // Loaded: the data chunk declared more bytes than the file holds, and the size is not a
  // placeholder that a writer to a pipe leaves; what the file holds was taken.
  bool endedBeforeDeclaredSize = false;
  // Loaded: float samples beyond full scale, infinite or NaN, which are read limited.
  uint64_t beyondFullScale = 0;
  // Loaded by the reader of other formats: the file's format as it names it; empty for WAV.
  std::string formatName{};

  // UnsupportedFormat: what was found. encoding is the format tag, or the sub-format's tag
  // of an extensible record.
  FormatProblem problem = FormatProblem::None;
  uint16_t encoding = 0;
  uint32_t recordSize = 0;
  WaveFormat format{};
  // SubFormat: the sub-format's GUID as the record holds it.
  std::array<uint8_t, 16> subFormat{};

  // CannotOpen: the system's reason (errno), 0 when there is none.
  int systemError = 0;

  // TooLong and OutOfMemory: the source's frames, at the rate of format (which is the wave's
  // format in memory); TooLong: the most frames a source at that rate may have.
  uint64_t frames = 0;
  uint64_t maxFrames = 0;

  // NotWave: what the reader of other formats answered when it did not know the file either;
  // empty where it was not asked.
  std::string decoderAnswer{};

  bool Loaded() const { return status == LoadStatus::Loaded; }
};
