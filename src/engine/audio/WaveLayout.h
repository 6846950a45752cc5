// Where a WAV file keeps its samples and how they are coded, found from its headers without
// reading the samples: what Load reads whole and a streaming reader reads a window at a time.
#pragma once

#include <cstddef>
#include <cstdint>

#include "audio/LoadResult.h"
#include "audio/WaveFormat.h"

class RiffReader;

// Delay products such as 100 ms × rate are formed in unsigned 32 bits; above this rate they
// would wrap.
inline constexpr uint32_t kMaxSampleRate = 42'949'672;

enum class SampleKind : uint8_t { kInteger, kFloat };

// How the file codes its samples: as the wave in memory holds them, or A-law or µ-law codes
// that ReadFrames turns into 16-bit PCM.
enum class FileCoding : uint8_t { kLinear, kALaw, kMuLaw };

struct WaveLayout {
  // The wave in memory: what ReadFrames delivers. For A-law and µ-law, 16-bit PCM with the
  // file's rate and channels.
  WaveFormat format{};
  SampleKind kind = SampleKind::kInteger;
  // An extensible record's channel mask; 0 for a plain record.
  uint32_t channelMask = 0;
  FileCoding coding = FileCoding::kLinear;
  // The bytes of one frame in the file; format.blockAlign unless the file is A-law or µ-law.
  uint16_t fileFrameBytes = 0;
  // The samples in the file: as many as the file holds up to the size the data chunk declares,
  // in whole frames where the size ran past the end or the file is A-law or µ-law.
  uint64_t dataOffset = 0;
  uint64_t dataBytes = 0;
  // The data chunk's size is the placeholder a writer to a pipe leaves: its end is wherever
  // the bytes end, never "early".
  bool sizeIsPlaceholder = false;

  uint64_t FrameCount() const { return dataBytes / fileFrameBytes; }
  // What the samples take in memory.
  uint64_t MemoryBytes() const {
    return coding == FileCoding::kLinear ? dataBytes : FrameCount() * format.blockAlign;
  }
};

// Reads the headers of the RIFF WAVE file that reader holds. Loaded, with layout filled, when
// every render step can take its samples; otherwise why not (NotWave, BadStructure or
// UnsupportedFormat). A file that holds no samples is NoData, with layout filled. Whether its
// result would be too long is the caller's to judge.
LoadResult ReadWaveLayout(RiffReader& reader, WaveLayout& layout);

// Reads frames [first, first + count) of the samples into dst, as a wave of layout.format
// holds them in memory (count × format.blockAlign bytes). Returns how many whole frames
// arrived: fewer past the last frame, or where the file ends sooner.
uint64_t ReadFrames(RiffReader& reader, const WaveLayout& layout, uint64_t first, uint64_t count,
                    uint8_t* dst);
