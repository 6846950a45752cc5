// The canonical header of saved files.
#include "audio/WaveHeader.h"

#include <cstring>

namespace {

void PutLittleEndian32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

std::vector<uint8_t> SavedWaveHeader(const WaveFormat& format, SampleKind kind,
                                     uint32_t channelMask, uint64_t dataBytes) {
  const uint32_t fmtSize = SavedFormatChunkSize(format.formatTag);
  std::vector<uint8_t> header(28 + fmtSize);
  if (dataBytes + header.size() - 8 > UINT32_MAX) return {};
  const auto byteLength = static_cast<uint32_t>(dataBytes);
  uint8_t* p = header.data();
  std::memcpy(p, "RIFF", 4);
  PutLittleEndian32(p + 4, static_cast<uint32_t>(header.size() - 8 + byteLength));
  std::memcpy(p + 8, "WAVEfmt ", 8);
  PutLittleEndian32(p + 16, fmtSize);
  std::memcpy(p + 20, &format, sizeof(WaveFormat));
  if (format.formatTag == kWaveFormatExtensible) {
    uint8_t* tail = p + 20 + sizeof(WaveFormat);
    tail[0] = kExtensibleCbSize;
    tail[2] = static_cast<uint8_t>(format.bitsPerSample);
    tail[3] = static_cast<uint8_t>(format.bitsPerSample >> 8);
    PutLittleEndian32(tail + 4, channelMask);
    tail[8] = static_cast<uint8_t>(kind == SampleKind::kFloat ? kWaveFormatFloat : kWaveFormatPcm);
    std::memcpy(tail + 10, kGuidTail.data(), kGuidTail.size());
  }
  std::memcpy(p + 20 + fmtSize, "data", 4);
  PutLittleEndian32(p + 24 + fmtSize, byteLength);
  return header;
}
