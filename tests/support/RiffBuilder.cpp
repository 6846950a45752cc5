// Building RIFF WAVE files field by field.
#include "RiffBuilder.h"

#include <stdexcept>

// Builds WAVE files as ordered lists of named byte fields, which Join flattens into the file's
// bytes. The little-endian helpers encode the numbers, FormatBody and OpaqueChunk make the pieces,
// and RiffWave and Rf64Header put headers around them. Sizes are computed while a list is built,
// so a later WithField leaves the other fields as they were, even when they no longer agree. The
// plain-byte functions at the end go through the same field builders, so both forms give the same
// layout.
std::vector<uint8_t> Le16(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
}

std::vector<uint8_t> Le32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
          static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
}

std::vector<uint8_t> Le64(uint64_t value) {
  std::vector<uint8_t> bytes = Le32(static_cast<uint32_t>(value));
  const std::vector<uint8_t> high = Le32(static_cast<uint32_t>(value >> 32));
  bytes.insert(bytes.end(), high.begin(), high.end());
  return bytes;
}

std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }

namespace {

// A blockAlign of 0 or more is used as given, and a negative one is derived: 2 channels of 16 bits
// give 2 * (16 / 8) = 4.
uint32_t BlockAlignOf(const FormatSpec& layout) {
  return layout.blockAlign >= 0 ? static_cast<uint32_t>(layout.blockAlign)
                                : layout.channels * (layout.bits / 8u);
}

size_t SizeOf(const Fields& fields, size_t first) {
  size_t size = 0;
  for (size_t i = first; i < fields.size(); ++i) size += fields[i].bytes.size();
  return size;
}

}  // namespace

Fields FormatBody(const FormatSpec& layout) {
  const uint32_t block = BlockAlignOf(layout);
  // The byte rate follows the block align, overridden or not: 8000 frames of 4 bytes give 32000.
  return {{"format tag", Le16(layout.tag)},   {"channels", Le16(layout.channels)},
          {"sample rate", Le32(layout.rate)}, {"bytes per second", Le32(layout.rate * block)},
          {"block align", Le16(block)},       {"bits per sample", Le16(layout.bits)}};
}

Fields FormatChunk(const FormatSpec& layout) {
  Fields chunk = {{"fmt id", Text("fmt ")}, {"fmt size", Le32(16)}};
  const Fields body = FormatBody(layout);
  chunk.insert(chunk.end(), body.begin(), body.end());
  return chunk;
}

Fields DataChunk(const FormatSpec& layout, uint32_t frames) {
  std::vector<uint8_t> samples(static_cast<size_t>(frames) * BlockAlignOf(layout));
  // Gives 11, 48, 85 and so on; as 37 is odd, all 256 byte values appear before the pattern
  // repeats.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 37 + 11);
  return OpaqueChunk("data", samples);
}

Fields OpaqueChunk(const std::string& id, const std::vector<uint8_t>& body) {
  Fields chunk = {{id + " id", Text(id)},
                  {id + " size", Le32(static_cast<uint32_t>(body.size()))},
                  {id + " body", body}};
  // The pad is a field of its own and is not counted in the chunk's size: a 3-byte body has size 3
  // but takes up 4 bytes.
  if (body.size() % 2 != 0) chunk.push_back({id + " pad", {0}});
  return chunk;
}

Fields RiffWave(const std::vector<Fields>& chunks) {
  Fields file = {{"RIFF id", Text("RIFF")}, {"RIFF size", {}}, {"form type", Text("WAVE")}};
  for (const Fields& chunk : chunks) file.insert(file.end(), chunk.begin(), chunk.end());
  // Filled in last, when all chunks are present. Counting from index 2 leaves out the id and the
  // size itself: a 24-byte format chunk and a 16-byte data chunk give 4 + 24 + 16 = 44.
  file[1].bytes = Le32(static_cast<uint32_t>(SizeOf(file, 2)));
  return file;
}

Fields Rf64Header(const FormatSpec& layout, uint64_t dataBytes) {
  const Fields format = FormatChunk(layout);
  // The form type is 4 bytes, the ds64 chunk 8 + 28 = 36 and the data chunk's header 8. With the
  // 24-byte format chunk, 4000 data bytes give 4072.
  const uint64_t riffSize = 4 + 36 + SizeOf(format, 0) + 8 + dataBytes;
  std::vector<uint8_t> sizes = Le64(riffSize);
  for (const uint64_t value : {dataBytes, dataBytes / BlockAlignOf(layout)}) {
    const std::vector<uint8_t> bytes = Le64(value);
    sizes.insert(sizes.end(), bytes.begin(), bytes.end());
  }
  // Four zero bytes are the table's entry count, bringing the body to 3 * 8 + 4 = 28 bytes.
  sizes.resize(sizes.size() + 4, 0);
  Fields file = {
      {"RIFF id", Text("RF64")}, {"RIFF size", Le32(0xFFFFFFFF)}, {"form type", Text("WAVE")}};
  for (const Fields& chunk : {OpaqueChunk("ds64", sizes), format}) {
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  file.push_back({"data id", Text("data")});
  file.push_back({"data size", Le32(0xFFFFFFFF)});
  return file;
}

// Works on its own copy, so the caller's list stays intact. An unknown name throws, so a misspelt
// one cannot pass as a change.
Fields WithField(Fields fields, const std::string& name, const std::vector<uint8_t>& bytes) {
  for (Field& field : fields) {
    if (field.name == name) {
      field.bytes = bytes;
      return fields;
    }
  }
  throw std::invalid_argument("no field " + name);
}

std::vector<uint8_t> Join(const Fields& fields) {
  std::vector<uint8_t> bytes;
  for (const Field& field : fields)
    bytes.insert(bytes.end(), field.bytes.begin(), field.bytes.end());
  return bytes;
}

std::string FieldAt(const Fields& fields, size_t offset) {
  for (const Field& field : fields) {
    if (offset < field.bytes.size()) return field.name;
    // The offset becomes relative to the next field: in a RIFF file, offset 5 passes the 4-byte id
    // and lands at 1 in "RIFF size". Empty fields are passed over.
    offset -= field.bytes.size();
  }
  return "";
}

void AppendLe16(std::vector<uint8_t>& out, uint32_t v) {
  const std::vector<uint8_t> bytes = Le16(v);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendLe32(std::vector<uint8_t>& out, uint32_t v) {
  const std::vector<uint8_t> bytes = Le32(v);
  out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body) {
  const std::vector<uint8_t> bytes = Join(OpaqueChunk(id, body));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  AppendChunk(out, id, body);
  return out;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> PcmFormatBody(int channels, uint32_t rate, int bits) {
  FormatSpec layout;
  layout.channels = static_cast<uint16_t>(channels);
  layout.rate = rate;
  layout.bits = static_cast<uint16_t>(bits);
  return Join(FormatBody(layout));
}

std::vector<uint8_t> RiffWave(const std::vector<uint8_t>& chunks) {
  // The bytes go in as one field without padding or checks, so the RIFF size is their length plus
  // 4.
  return Join(RiffWave(std::vector<Fields>{{{"chunks", chunks}}}));
}
