// The 16-byte PCM format record, laid out exactly as the body of a RIFF "fmt " chunk.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct WaveFormat {
  uint16_t formatTag;  // 1 = PCM, 3 = IEEE float, 0xFFFE = extensible
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;  // bytes per frame
  uint16_t bitsPerSample;
};
#pragma pack(pop)

static_assert(sizeof(WaveFormat) == 16, "the format record is written to files byte for byte");

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatFloat = 3;
inline constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// The format chunk a saved file carries: the 16 bytes of PCM, 18 (a zero extra size) for any
// other plain tag, or the 40-byte extensible record.
inline constexpr uint32_t SavedFormatChunkSize(uint16_t formatTag) {
  return formatTag == kWaveFormatExtensible ? 40 : formatTag == kWaveFormatPcm ? 16 : 18;
}

// The extensible format record: the 16 plain bytes, cbSize, valid bits, channel mask and the
// sub-format GUID, whose first two bytes carry the plain format tag.
inline constexpr size_t kExtensibleSize = 40;
inline constexpr size_t kExtensibleCbSize = 22;
inline constexpr std::array<uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
