// The canonical header of saved files.
#include "audio/WaveHeader.h"

#include <cstring>

namespace {

void PutLittleEndian32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

void PutLittleEndian64(uint8_t* p, uint64_t v) {
  PutLittleEndian32(p, static_cast<uint32_t>(v));
  PutLittleEndian32(p + 4, static_cast<uint32_t>(v >> 32));
}

// "WAVE", the format chunk's header and the data chunk's header around the format record.
constexpr uint32_t kRiffBytesBeyondFormat = 20;
// The ds64 chunk with an empty table: RIFF size, data size and sample count of 64 bits each,
// and the table's length.
constexpr uint32_t kDs64Size = 28;
constexpr uint32_t kChunkHeaderSize = 8;
// What a 64-bit form's 32-bit size fields hold; the ds64 chunk holds the sizes.
constexpr uint32_t kSizeInDs64 = 0xFFFFFFFF;

}  // namespace

std::vector<uint8_t> SavedWaveHeader(const WaveFormat& format, SampleKind kind,
                                     uint32_t channelMask, uint64_t dataBytes) {
  const uint32_t fmtSize = SavedFormatChunkSize(format.formatTag);
  const bool form64 = dataBytes + kRiffBytesBeyondFormat + fmtSize > UINT32_MAX;
  const uint32_t ds64Bytes = form64 ? kChunkHeaderSize + kDs64Size : 0;
  std::vector<uint8_t> header(kChunkHeaderSize + kRiffBytesBeyondFormat + ds64Bytes + fmtSize);
  const uint64_t riffSize = header.size() - kChunkHeaderSize + dataBytes;
  uint8_t* p = header.data();
  std::memcpy(p, form64 ? "RF64" : "RIFF", 4);
  PutLittleEndian32(p + 4, form64 ? kSizeInDs64 : static_cast<uint32_t>(riffSize));
  std::memcpy(p + 8, "WAVE", 4);
  p += 12;
  if (form64) {
    std::memcpy(p, "ds64", 4);
    PutLittleEndian32(p + 4, kDs64Size);
    PutLittleEndian64(p + 8, riffSize);
    PutLittleEndian64(p + 16, dataBytes);
    PutLittleEndian64(p + 24, format.blockAlign == 0 ? 0 : dataBytes / format.blockAlign);
    PutLittleEndian32(p + 32, 0);
    p += ds64Bytes;
  }
  std::memcpy(p, "fmt ", 4);
  PutLittleEndian32(p + 4, fmtSize);
  std::memcpy(p + 8, &format, sizeof(WaveFormat));
  if (format.formatTag == kWaveFormatExtensible) {
    uint8_t* tail = p + 8 + sizeof(WaveFormat);
    tail[0] = kExtensibleCbSize;
    tail[2] = static_cast<uint8_t>(format.bitsPerSample);
    tail[3] = static_cast<uint8_t>(format.bitsPerSample >> 8);
    PutLittleEndian32(tail + 4, channelMask);
    tail[8] = static_cast<uint8_t>(kind == SampleKind::kFloat ? kWaveFormatFloat : kWaveFormatPcm);
    std::memcpy(tail + 10, kGuidTail.data(), kGuidTail.size());
  }
  p += kChunkHeaderSize + fmtSize;
  std::memcpy(p, "data", 4);
  PutLittleEndian32(p + 4, form64 ? kSizeInDs64 : static_cast<uint32_t>(dataBytes));
  return header;
}
