// Load and Save of CWaveBuffer: RIFF WAVE files in and canonical 44-byte-header files out.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <vector>

#include "audio/FileMap.h"
#include "audio/LoadResult.h"
#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/TargetFile.h"
#include "audio/WaveBuffer.h"
#include "language/Language.h"

namespace {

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

// The data sizes that writers to a pipe leave in place of the size they cannot know.
constexpr uint32_t kPipePlaceholderFfmpeg = 0xFFFFFFFF;
constexpr uint32_t kPipePlaceholderSox = 0x7FFFF000;

// What the record says about its samples beyond the 16 plain bytes.
struct Encoding {
  SampleKind kind = SampleKind::kInteger;
  bool extensible = false;
  uint32_t channelMask = 0;
};

// The tag that says how the samples are coded: an extensible record's sub-format, as far as
// the record holds it and names one of the standard family, else the plain tag.
uint16_t EffectiveTag(const uint8_t* record, size_t size) {
  const uint16_t tag = LittleEndian16(record);
  if (tag != kWaveFormatExtensible || size < kExtensibleSize) return tag;
  if (LittleEndian16(record + 16) < kExtensibleCbSize) return tag;
  const uint8_t* guid = record + 24;
  if (std::memcmp(guid + 2, kGuidTail.data(), kGuidTail.size()) != 0) return tag;
  return LittleEndian16(guid);
}

bool IsRenderableWidth(SampleKind kind, uint16_t bits) {
  if (kind == SampleKind::kFloat) return bits == 32 || bits == 64;
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Only formats that every render step handles exactly: integer PCM of 8 to 32 bits or IEEE
// float of 32 or 64, with a frame size that matches, and a rate whose delay arithmetic stays
// in range.
FormatProblem FieldProblemOf(const WaveFormat& format, const uint8_t* record, size_t size,
                             Encoding& encoding) {
  const uint16_t tag = EffectiveTag(record, size);
  if (tag == kWaveFormatFloat) {
    encoding.kind = SampleKind::kFloat;
  } else if (tag != kWaveFormatPcm) {
    return FormatProblem::Encoding;
  }
  if (format.formatTag == kWaveFormatExtensible) {
    encoding.extensible = true;
    encoding.channelMask = LittleEndian32(record + 20);
  }
  if (format.channels == 0) return FormatProblem::NoChannels;
  if (!IsRenderableWidth(encoding.kind, format.bitsPerSample)) return FormatProblem::SampleWidth;
  if (format.blockAlign != format.channels * (format.bitsPerSample / 8)) {
    return FormatProblem::BlockAlign;
  }
  if (format.samplesPerSec < 1 || format.samplesPerSec > kMaxSampleRate) {
    return FormatProblem::SampleRate;
  }
  return FormatProblem::None;
}

// A record cut short leaves the fields behind it zero; that, not their value, is the fault.
FormatProblem ProblemOf(const WaveFormat& format, const uint8_t* record, size_t size,
                        Encoding& encoding) {
  const FormatProblem problem = FieldProblemOf(format, record, size, encoding);
  if (problem != FormatProblem::None && size < sizeof(WaveFormat)) {
    return FormatProblem::ShortRecord;
  }
  return problem;
}

void PutLittleEndian32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::string CannotWriteText(const std::string& path) {
  return ProgramLanguage() == Language::Japanese ? path + " に書き込むことができません"
                                                 : path + " cannot be written";
}

}  // namespace

LoadResult CWaveBuffer::Load(const std::string& path, LoadInto into) {
  RiffReader reader;
  if (!reader.Open(path)) {
    return {.status = LoadStatus::CannotOpen, .systemError = reader.OpenError()};
  }
  const LoadResult result = LoadFrom(reader, into);
  if (result.Loaded()) m_loadedPath = path;
  return result;
}

LoadResult CWaveBuffer::LoadFromMemory(const uint8_t* bytes, uint64_t size) {
  RiffReader reader;
  reader.OpenMemory(bytes, size);
  return LoadFrom(reader, LoadInto::Memory);
}

LoadResult CWaveBuffer::LoadFrom(RiffReader& reader, LoadInto into) {
  RiffChunk wave;
  if (!reader.FindRiff(FourCC("WAVE"), wave)) return {.status = LoadStatus::NotWave};
  const uint64_t firstChild = wave.dataOffset + 4;
  RiffChunk fmt;
  if (!reader.FindChunk(wave, firstChild, FourCC("fmt "), fmt)) {
    return {.status = LoadStatus::BadStructure};
  }
  uint8_t record[kExtensibleSize] = {};
  const size_t wanted = std::min<size_t>(fmt.size, sizeof record);
  const size_t headerBytes = std::min<size_t>(fmt.size, sizeof(WaveFormat));
  if (reader.ReadAt(fmt.dataOffset, record, wanted) < headerBytes) {
    return {.status = LoadStatus::BadStructure};
  }
  WaveFormat format{};
  std::memcpy(&format, record, headerBytes);
  Encoding encoding;
  const FormatProblem problem = ProblemOf(format, record, wanted, encoding);
  if (problem != FormatProblem::None) {
    return {.status = LoadStatus::UnsupportedFormat,
            .problem = problem,
            .encoding = EffectiveTag(record, wanted),
            .recordSize = fmt.size,
            .format = format};
  }
  RiffChunk data;
  if (!reader.FindChunk(wave, fmt.End(), FourCC("data"), data)) {
    return {.status = LoadStatus::BadStructure};
  }
  // A size that runs past the end of the file is a claim the file cannot back: a writer to a
  // pipe could not go back to fill it in, or the recording was cut short. What the file holds
  // is taken, in whole frames, so no more memory is asked for than the file can fill.
  const uint64_t held = reader.FileSize() - std::min(reader.FileSize(), data.dataOffset);
  uint32_t bytes = data.size;
  bool endedEarly = false;
  if (data.size > held) {
    bytes = static_cast<uint32_t>(held - held % format.blockAlign);
    endedEarly = data.size != kPipePlaceholderFfmpeg && data.size != kPipePlaceholderSox;
  }
  if (!ResultFitsFor(format, bytes / format.blockAlign)) return {.status = LoadStatus::TooLong};

  m_format = format;
  m_kind = encoding.kind;
  m_channelMask = encoding.channelMask;
  UpdateSlotCode();
  Release();
  if (bytes == 0) return {.status = LoadStatus::NoData};
  if (into == LoadInto::FileMap) {
    const uint8_t* mapped = MapFileBytes(reader.Descriptor(), data.dataOffset, bytes);
    if (mapped != nullptr) {
      // Never written through: the map is read-only, and Resize moves the bytes out first.
      m_data = {const_cast<uint8_t*>(mapped), {true, data.dataOffset, bytes}};
      m_byteLength = bytes;
      return {.status = LoadStatus::Loaded, .endedBeforeDeclaredSize = endedEarly};
    }
  }
  // Every byte is read from the file, so the block needs no silence written into it first.
  m_data.reset(static_cast<uint8_t*>(std::malloc(bytes)));
  if (!m_data) return {.status = LoadStatus::OutOfMemory};
  m_byteLength = bytes;
  if (reader.ReadAt(data.dataOffset, m_data.get(), bytes) != bytes) {
    Release();
    return {.status = LoadStatus::BadStructure};
  }
  return {.status = LoadStatus::Loaded, .endedBeforeDeclaredSize = endedEarly};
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
