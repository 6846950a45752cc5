// Hand-made RIFF WAVE files for tests: as lists of named fields, so that a test can corrupt
// one field or cut the file inside any of them and say which; and as plain bytes, for files
// whose shape is all a test needs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

struct Field {
  std::string name;
  std::vector<uint8_t> bytes;
};
using Fields = std::vector<Field>;

std::vector<uint8_t> Le16(uint32_t value);
std::vector<uint8_t> Le32(uint32_t value);
std::vector<uint8_t> Le64(uint64_t value);
std::vector<uint8_t> Text(const std::string& text);

struct FormatSpec {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  int blockAlign = -1;  // -1: channels × bytes per sample
};

// The six fields of the 16-byte format record.
Fields FormatBody(const FormatSpec& layout);
// "fmt " with the 16-byte record.
Fields FormatChunk(const FormatSpec& layout);
// "data" with frames of a varied pattern for the format.
Fields DataChunk(const FormatSpec& layout, uint32_t frames);
// Any chunk with an opaque body, padded to an even length.
Fields OpaqueChunk(const std::string& id, const std::vector<uint8_t>& body);
// "RIFF", its size (the chunks plus the form type) and "WAVE", then the chunks.
Fields RiffWave(const std::vector<Fields>& chunks);

// An RF64 file's header for dataBytes of samples: "RF64", "WAVE", the ds64 chunk with the
// RIFF size, the data size, the frame count and an empty table, "fmt " and the data chunk's
// header, every 32-bit size 0xFFFFFFFF.
Fields Rf64Header(const FormatSpec& layout, uint64_t dataBytes);

// Replaces the bytes of the first field of this name.
Fields WithField(Fields fields, const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Join(const Fields& fields);
// The name of the field that holds byte offset, "" past the end.
std::string FieldAt(const Fields& fields, size_t offset);

// The same files as plain bytes.
void AppendLe16(std::vector<uint8_t>& out, uint32_t v);
void AppendLe32(std::vector<uint8_t>& out, uint32_t v);
void AppendChunk(std::vector<uint8_t>& out, const char* id, const std::vector<uint8_t>& body);
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body);
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);
std::vector<uint8_t> PcmFormatBody(int channels, uint32_t rate, int bits);
// A RIFF WAVE file holding the given chunk bytes, with a correct RIFF size.
std::vector<uint8_t> RiffWave(const std::vector<uint8_t>& chunks);
