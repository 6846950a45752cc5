// The 16-byte PCM format record, laid out exactly as the body of a RIFF "fmt " chunk.
#pragma once

#include <cstdint>

#pragma pack(push, 1)
struct WaveFormat {
  uint16_t formatTag;  // 1 = PCM
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;  // bytes per frame
  uint16_t bitsPerSample;
};
#pragma pack(pop)

static_assert(sizeof(WaveFormat) == 16, "the format record is written to files byte for byte");

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;
