// Reading a WAV file's headers: the format record, the checks every render step relies on,
// and where the samples lie.
#include "audio/WaveLayout.h"

#include <algorithm>
#include <cstring>

#include "audio/RiffReader.h"

namespace {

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

}  // namespace

LoadResult ReadWaveLayout(RiffReader& reader, WaveLayout& layout) {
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
  uint64_t bytes = data.size;
  bool endedEarly = false;
  if (data.size > held) {
    bytes = held - held % format.blockAlign;
    endedEarly = data.size != kPipePlaceholderFfmpeg && data.size != kPipePlaceholderSox;
  }
  layout = {.format = format,
            .kind = encoding.kind,
            .channelMask = encoding.channelMask,
            .dataOffset = data.dataOffset,
            .dataBytes = bytes};
  if (bytes == 0) return {.status = LoadStatus::NoData};
  return {.status = LoadStatus::Loaded, .endedBeforeDeclaredSize = endedEarly};
}

uint64_t ReadFrames(RiffReader& reader, const WaveLayout& layout, uint64_t first, uint64_t count,
                    uint8_t* dst) {
  const uint64_t frameBytes = layout.format.blockAlign;
  const uint64_t arrived =
      reader.ReadAt(layout.dataOffset + first * frameBytes, dst, count * frameBytes);
  return arrived / frameBytes;
}
