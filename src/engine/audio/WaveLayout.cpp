// Reading a WAV file's headers: the format record, the checks every render step relies on,
// and where the samples lie.
#include "audio/WaveLayout.h"

#include <algorithm>
#include <cstring>

#include "audio/G711.h"
#include "audio/RiffReader.h"

namespace {

uint16_t LittleEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | static_cast<uint32_t>(p[3]) << 24;
}

uint64_t LittleEndian64(const uint8_t* p) {
  return LittleEndian32(p) | static_cast<uint64_t>(LittleEndian32(p + 4)) << 32;
}

// The data sizes that writers to a pipe leave in place of the size they cannot know. The first
// is also what a 64-bit form puts in every 32-bit size that its ds64 chunk gives instead.
constexpr uint32_t kPipePlaceholderFfmpeg = 0xFFFFFFFF;
constexpr uint32_t kPipePlaceholderSox = 0x7FFFF000;

constexpr uint16_t kWaveFormatALaw = 6;
constexpr uint16_t kWaveFormatMuLaw = 7;

// What the record says about its samples beyond the 16 plain bytes.
struct Encoding {
  SampleKind kind = SampleKind::kInteger;
  FileCoding coding = FileCoding::kLinear;
  uint32_t channelMask = 0;
};

constexpr size_t kSubFormatOffset = 24;

// An extensible record that holds its whole sub-format GUID.
bool HoldsSubFormat(const uint8_t* record, size_t size) {
  return LittleEndian16(record) == kWaveFormatExtensible && size >= kExtensibleSize &&
         LittleEndian16(record + 16) >= kExtensibleCbSize;
}

bool IsStandardSubFormat(const uint8_t* record) {
  return std::memcmp(record + kSubFormatOffset + 2, kGuidTail.data(), kGuidTail.size()) == 0;
}

// The tag that says how the samples are coded: an extensible record's sub-format, as far as
// the record holds it and names one of the standard family, else the plain tag.
uint16_t EffectiveTag(const uint8_t* record, size_t size) {
  if (!HoldsSubFormat(record, size) || !IsStandardSubFormat(record)) {
    return LittleEndian16(record);
  }
  return LittleEndian16(record + kSubFormatOffset);
}

bool IsRenderableWidth(const Encoding& encoding, uint16_t bits) {
  if (encoding.coding != FileCoding::kLinear) return bits == 8;
  if (encoding.kind == SampleKind::kFloat) return bits == 32 || bits == 64;
  return bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Only formats that every render step handles exactly: integer PCM of 8 to 32 bits, IEEE
// float of 32 or 64, or 8-bit A-law or µ-law, with a frame size that matches, and a rate whose
// delay arithmetic stays in range.
FormatProblem FieldProblemOf(const WaveFormat& format, const uint8_t* record, size_t size,
                             Encoding& encoding) {
  const uint16_t tag = EffectiveTag(record, size);
  if (tag == kWaveFormatFloat) {
    encoding.kind = SampleKind::kFloat;
  } else if (tag == kWaveFormatALaw) {
    encoding.coding = FileCoding::kALaw;
  } else if (tag == kWaveFormatMuLaw) {
    encoding.coding = FileCoding::kMuLaw;
  } else if (tag != kWaveFormatPcm) {
    return HoldsSubFormat(record, size) ? FormatProblem::SubFormat : FormatProblem::Encoding;
  }
  if (format.formatTag == kWaveFormatExtensible) {
    encoding.channelMask = LittleEndian32(record + 20);
  }
  if (format.channels == 0) return FormatProblem::NoChannels;
  // Widened to 16 bits, the frame must still fit its 16-bit size.
  if (encoding.coding != FileCoding::kLinear && format.channels > UINT16_MAX / 2) {
    return FormatProblem::Encoding;
  }
  if (!IsRenderableWidth(encoding, format.bitsPerSample)) return FormatProblem::SampleWidth;
  if (format.blockAlign != format.channels * (format.bitsPerSample / 8)) {
    return FormatProblem::BlockAlign;
  }
  if (format.samplesPerSec < 1 || format.samplesPerSec > kMaxSampleRate) {
    return FormatProblem::SampleRate;
  }
  // Named last: a mix-down keeps every other property, so whatever else is wrong is told first.
  if (format.channels > 2) return FormatProblem::Channels;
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

// The fixed part of the ds64 chunk: the RIFF and data sizes, the sample count and the length
// of a table of other chunks' sizes. Only the data size matters here: the chunks are sought up
// to the file's end, and the frame count follows from the data size.
constexpr size_t kDs64FixedSize = 28;

// The data size of a 64-bit form's ds64 chunk; 0 where the writer did not know it (a writer to
// a pipe leaves it so).
bool ReadDataSize64(RiffReader& reader, const RiffChunk& wave, uint64_t firstChild,
                    uint64_t& dataSize) {
  RiffChunk ds64;
  if (!reader.FindChunk(wave, firstChild, FourCC("ds64"), ds64) || ds64.size < kDs64FixedSize) {
    return false;
  }
  uint8_t body[kDs64FixedSize];
  if (reader.ReadAt(ds64.dataOffset, body, sizeof body) != sizeof body) return false;
  dataSize = LittleEndian64(body + 8);
  return true;
}

// The big-endian form, which says what it is from its first bytes as a RIFF file does.
bool IsBigEndianWave(RiffReader& reader) {
  uint8_t head[12];
  return reader.ReadAt(0, head, sizeof head) == sizeof head && std::memcmp(head, "RIFX", 4) == 0 &&
         std::memcmp(head + 8, "WAVE", 4) == 0;
}

// How the samples stand in memory: as in the file, or 16-bit PCM for A-law and µ-law.
WaveFormat MemoryFormat(const WaveFormat& file, const Encoding& encoding) {
  if (encoding.coding == FileCoding::kLinear) return file;
  WaveFormat memory = file;
  memory.formatTag = kWaveFormatPcm;
  memory.bitsPerSample = 16;
  memory.blockAlign = static_cast<uint16_t>(2 * file.channels);
  memory.avgBytesPerSec = file.samplesPerSec * memory.blockAlign;
  return memory;
}

}  // namespace

LoadResult ReadWaveLayout(RiffReader& reader, WaveLayout& layout) {
  RiffChunk wave;
  if (!reader.FindRiff(FourCC("WAVE"), wave)) {
    if (IsBigEndianWave(reader)) {
      return {.status = LoadStatus::UnsupportedFormat, .problem = FormatProblem::BigEndian};
    }
    return {.status = LoadStatus::NotWave};
  }
  const uint64_t firstChild = wave.dataOffset + 4;
  // Writers that never fill in the form's size leave it 0 or short of the chunks that follow;
  // as other readers do, the chunks are sought up to the file's end. A chunk found inside the
  // size that the form declares is found first either way.
  wave.size = std::max(wave.size, reader.FileSize() - std::min(reader.FileSize(), wave.dataOffset));
  // RF64 and BW64 keep their sizes past 4 GiB in the ds64 chunk; their 32-bit fields hold
  // 0xFFFFFFFF instead.
  const bool form64 = wave.id != FourCC("RIFF");
  uint64_t dataSize64 = 0;
  if (form64 && !ReadDataSize64(reader, wave, firstChild, dataSize64)) {
    return {.status = LoadStatus::BadStructure};
  }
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
    LoadResult refused = {
        .status = LoadStatus::UnsupportedFormat,
        .problem = problem,
        .encoding = EffectiveTag(record, wanted),
        .recordSize = static_cast<uint32_t>(std::min<uint64_t>(fmt.size, UINT32_MAX)),
        .format = format};
    std::memcpy(refused.subFormat.data(), record + kSubFormatOffset, refused.subFormat.size());
    return refused;
  }
  RiffChunk data;
  if (!reader.FindChunk(wave, fmt.End(), FourCC("data"), data)) {
    return {.status = LoadStatus::BadStructure};
  }
  uint64_t declared = data.size;
  bool placeholder = data.size == kPipePlaceholderFfmpeg || data.size == kPipePlaceholderSox;
  if (form64 && data.size == kPipePlaceholderFfmpeg) {
    // The ds64 chunk's size; where the writer did not know it either, whatever the file holds.
    placeholder = dataSize64 == 0;
    declared = placeholder ? UINT64_MAX : dataSize64;
  }
  // A size that runs past the end of the file is a claim the file cannot back: a writer to a
  // pipe could not go back to fill it in, or the recording was cut short. What the file holds
  // is taken, in whole frames, so no more memory is asked for than the file can fill.
  const uint64_t held = reader.FileSize() - std::min(reader.FileSize(), data.dataOffset);
  uint64_t bytes = declared;
  bool endedEarly = false;
  if (declared > held) {
    bytes = held;
    endedEarly = !placeholder;
  }
  // A wave widened from codes holds only what its frames decode to.
  if (declared > held || encoding.coding != FileCoding::kLinear) {
    bytes -= bytes % format.blockAlign;
  }
  layout = {.format = MemoryFormat(format, encoding),
            .kind = encoding.kind,
            .channelMask = encoding.coding == FileCoding::kLinear ? encoding.channelMask : 0,
            .coding = encoding.coding,
            .fileFrameBytes = format.blockAlign,
            .dataOffset = data.dataOffset,
            .dataBytes = bytes,
            .sizeIsPlaceholder = placeholder};
  if (bytes == 0) return {.status = LoadStatus::NoData};
  return {.status = LoadStatus::Loaded, .endedBeforeDeclaredSize = endedEarly};
}

uint64_t ReadFrames(RiffReader& reader, const WaveLayout& layout, uint64_t first, uint64_t count,
                    uint8_t* dst) {
  // What follows the samples in the file (a pad byte, other chunks) is no frame.
  count = std::min(count, layout.FrameCount() - std::min(first, layout.FrameCount()));
  const uint64_t frameBytes = layout.fileFrameBytes;
  const uint64_t fileBytes = count * frameBytes;
  // The codes are read into the upper half of dst and widened in place.
  uint8_t* codes = layout.coding == FileCoding::kLinear ? dst : dst + fileBytes;
  const uint64_t arrived = reader.ReadAt(layout.dataOffset + first * frameBytes, codes, fileBytes);
  const uint64_t frames = arrived / frameBytes;
  if (layout.coding != FileCoding::kLinear) {
    const G711Law law = layout.coding == FileCoding::kALaw ? G711Law::kALaw : G711Law::kMuLaw;
    DecodeG711Run(law, codes, frames * frameBytes, dst);
  }
  return frames;
}
