// Hand-made RIFF WAVE files as lists of named fields, so that a test can corrupt one field or
// cut the file inside any of them and say which.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Field {
  std::string name;
  std::vector<uint8_t> bytes;
};
using Fields = std::vector<Field>;

std::vector<uint8_t> Le16(uint32_t value);
std::vector<uint8_t> Le32(uint32_t value);
std::vector<uint8_t> Text(const std::string& text);

struct FormatSpec {
  uint16_t tag = 1;
  uint16_t channels = 2;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  int blockAlign = -1;  // -1: channels × bytes per sample
};

// "fmt " with the six fields of the 16-byte record.
Fields FormatChunk(const FormatSpec& layout);
// "data" with frames of a varied pattern for the format.
Fields DataChunk(const FormatSpec& layout, uint32_t frames);
// Any chunk with an opaque body, padded to an even length.
Fields OpaqueChunk(const std::string& id, const std::vector<uint8_t>& body);
// "RIFF", its size (the chunks plus the form type) and "WAVE", then the chunks.
Fields RiffWave(const std::vector<Fields>& chunks);

// Replaces the bytes of the first field of this name.
Fields WithField(Fields fields, const std::string& name, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Join(const Fields& fields);
// The name of the field that holds byte offset, "" past the end.
std::string FieldAt(const Fields& fields, size_t offset);
