// Load and Save of CWaveBuffer: RIFF WAVE files in and canonical 44-byte-header files out.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "audio/FileMap.h"
#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/TargetFile.h"
#include "audio/WaveBuffer.h"
#include "language/Language.h"

namespace {

const char kCannotOpen[] = " を開くことができません";
const char kNotWave[] = " はWAVファイルではありません";
const char kBadStructure[] = " のファイルの構造が異常です";
const char kUnsupportedFormat[] = " は対応していない形式です";
const char kTooLong[] = " は長すぎるため処理できません";
const char kOutOfMemory[] = " を読み込むためのメモリが足りません";

// The extensible format record: the 16 plain bytes, cbSize, valid bits, channel mask and the
// sub-format GUID, whose first two bytes carry the plain format tag.
constexpr size_t kExtensibleSize = 40;
constexpr size_t kExtensibleCbSize = 22;
constexpr std::array<uint8_t, 14> kGuidTail = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                               0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t LittleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

// What the record says about its samples beyond the 16 plain bytes.
struct Encoding {
  SampleKind kind = SampleKind::kInteger;
  bool extensible = false;
  uint32_t channelMask = 0;
};

// The plain tag of the record: its own, or an extensible record's sub-format; 0 for an
// extensible record that is cut short or names a sub-format of some other family.
uint16_t EffectiveTag(const uint8_t* record, size_t size) {
  const uint16_t tag = LittleEndian16(record);
  if (tag != kWaveFormatExtensible) return tag;
  if (size < kExtensibleSize || LittleEndian16(record + 16) < kExtensibleCbSize) return 0;
  const uint8_t* guid = record + 24;
  if (std::memcmp(guid + 2, kGuidTail.data(), kGuidTail.size()) != 0) return 0;
  return LittleEndian16(guid);
}

bool IsRenderableWidth(SampleKind kind, uint16_t bits) {
  if (kind == SampleKind::kFloat) return bits == 32 || bits == 64;
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Only formats that every render step handles exactly: integer PCM of 8 to 32 bits or IEEE
// float of 32 or 64, with a frame size that matches, and a rate whose delay arithmetic stays
// in range.
std::optional<Encoding> RenderableEncoding(const WaveFormat& format, const uint8_t* record,
                                           size_t size) {
  Encoding encoding;
  const uint16_t tag = EffectiveTag(record, size);
  if (tag == kWaveFormatFloat) {
    encoding.kind = SampleKind::kFloat;
  } else if (tag != kWaveFormatPcm) {
    return std::nullopt;
  }
  if (format.formatTag == kWaveFormatExtensible) {
    encoding.extensible = true;
    encoding.channelMask = LittleEndian32(record + 20);
  }
  if (format.channels == 0) return std::nullopt;
  if (!IsRenderableWidth(encoding.kind, format.bitsPerSample)) return std::nullopt;
  if (format.blockAlign != format.channels * (format.bitsPerSample / 8)) return std::nullopt;
  if (format.samplesPerSec < 1 || format.samplesPerSec > kMaxSampleRate) return std::nullopt;
  return encoding;
}

void PutLittleEndian32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string CannotWriteText(const std::string& path) {
  return ProgramLanguage() == Language::Japanese ? path + " に書き込むことができません"
                                                 : path + " cannot be written";
}

}  // namespace

bool CWaveBuffer::Load(const std::string& path, Reporter& reporter, LoadInto into) {
  RiffReader reader;
  if (!reader.Open(path)) {
    reporter.Report(path + kCannotOpen);
    return false;
  }
  RiffChunk wave;
  if (!reader.FindRiff(FourCC("WAVE"), wave)) {
    reporter.Report(path + kNotWave);
    return false;
  }
  const uint64_t firstChild = wave.dataOffset + 4;
  RiffChunk fmt;
  if (!reader.FindChunk(wave, firstChild, FourCC("fmt "), fmt)) {
    reporter.Report(path + kBadStructure);
    return false;
  }
  uint8_t record[kExtensibleSize] = {};
  const size_t wanted = std::min<size_t>(fmt.size, sizeof record);
  const size_t headerBytes = std::min<size_t>(fmt.size, sizeof(WaveFormat));
  if (reader.ReadAt(fmt.dataOffset, record, wanted) < headerBytes) {
    reporter.Report(path + kBadStructure);
    return false;
  }
  WaveFormat format{};
  std::memcpy(&format, record, headerBytes);
  const std::optional<Encoding> encoding = RenderableEncoding(format, record, wanted);
  if (!encoding) {
    reporter.Report(path + kUnsupportedFormat);
    return false;
  }
  RiffChunk data;
  if (!reader.FindChunk(wave, fmt.End(), FourCC("data"), data)) {
    reporter.Report(path + kBadStructure);
    return false;
  }
  if (!ResultFitsFor(format, data.size / format.blockAlign)) {
    reporter.Report(path + kTooLong);
    return false;
  }

  m_format = format;
  m_kind = encoding->kind;
  m_channelMask = encoding->channelMask;
  UpdateSlotCode();
  Release();
  if (data.size == 0) return false;
  // The declared size is only a claim: never take more memory than the file can fill.
  if (data.dataOffset + data.size > reader.FileSize()) {
    reporter.Report(path + kBadStructure);
    return false;
  }
  if (into == LoadInto::FileMap) {
    const uint8_t* mapped = MapFileBytes(reader.Descriptor(), data.dataOffset, data.size);
    if (mapped != nullptr) {
      // Never written through: the map is read-only, and Resize moves the bytes out first.
      m_data = {const_cast<uint8_t*>(mapped), {true, data.dataOffset, data.size}};
      m_byteLength = data.size;
      m_loadedPath = path;
      return true;
    }
  }
  // Every byte is read from the file, so the block needs no silence written into it first.
  m_data.reset(static_cast<uint8_t*>(std::malloc(data.size)));
  if (!m_data) {
    reporter.Report(path + kOutOfMemory);
    return false;
  }
  m_byteLength = data.size;
  if (reader.ReadAt(data.dataOffset, m_data.get(), data.size) != data.size) {
    Release();
    reporter.Report(path + kBadStructure);
    return false;
  }
  m_loadedPath = path;
  return true;
}

namespace {

// The canonical header: "RIFF", size, "WAVE", the format chunk (the 16 plain bytes, with a zero
// extra size for float, or the extensible record around them) and the data chunk's header.
std::vector<uint8_t> FileHeader(const WaveFormat& format, bool extensible, uint32_t channelMask,
                                SampleKind kind, uint32_t byteLength) {
  const uint32_t fmtSize = SavedFormatChunkSize(format.formatTag);
  std::vector<uint8_t> header(28 + fmtSize);
  uint8_t* p = header.data();
  std::memcpy(p, "RIFF", 4);
  PutLittleEndian32(p + 4, static_cast<uint32_t>(header.size() - 8 + byteLength));
  std::memcpy(p + 8, "WAVEfmt ", 8);
  PutLittleEndian32(p + 16, fmtSize);
  std::memcpy(p + 20, &format, sizeof(WaveFormat));
  if (extensible) {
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

// The header of the saved file; false when the file would pass what its size fields hold.
bool SavedHeader(const CWaveBuffer& wave, std::vector<uint8_t>& header) {
  header = FileHeader(wave.Format(), wave.IsExtensible(), wave.ChannelMask(), wave.Kind(),
                      wave.ByteLength());
  return static_cast<uint64_t>(wave.ByteLength()) + header.size() - 8 <= UINT32_MAX;
}

}  // namespace

bool CWaveBuffer::Save(const std::string& path, Reporter& reporter) const {
  std::vector<uint8_t> header;
  if (!SavedHeader(*this, header)) {
    reporter.ReportWithReason(CannotWriteText(path), EFBIG);
    return false;
  }
  if (!WriteTargetFile(path, {{header.data(), header.size()}, {m_data.get(), m_byteLength}})) {
    reporter.ReportWithReason(CannotWriteText(path), errno);
    return false;
  }
  return true;
}

bool CWaveBuffer::SaveTo(int fd, const std::string& name, Reporter& reporter) const {
  std::vector<uint8_t> header;
  if (!SavedHeader(*this, header)) {
    reporter.ReportWithReason(CannotWriteText(name), EFBIG);
    return false;
  }
  if (!WriteToDescriptor(fd, {{header.data(), header.size()}, {m_data.get(), m_byteLength}})) {
    reporter.ReportWithReason(CannotWriteText(name), errno);
    return false;
  }
  return true;
}
