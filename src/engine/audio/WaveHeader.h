// The header that stands before the samples of every WAV file Orbelle writes, whether the
// samples come from a wave in memory or are written a window at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/WaveFormat.h"
#include "audio/WaveLayout.h"

// The canonical header for dataBytes of samples in this format ("RIFF", size, "WAVE", the format
// chunk: the 16 plain bytes, with a zero extra size for float, or the extensible record with
// channelMask around them when the tag is extensible, and the data chunk's header). A file
// larger than a RIFF file can hold is an RF64 file instead: its ds64 chunk, after "WAVE", holds
// the RIFF size, the data size and the frame count, and its 32-bit size fields 0xFFFFFFFF.
std::vector<uint8_t> SavedWaveHeader(const WaveFormat& format, SampleKind kind,
                                     uint32_t channelMask, uint64_t dataBytes);
