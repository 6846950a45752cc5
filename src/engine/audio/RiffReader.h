// A RIFF chunk reader over a file: finds the top-level RIFF form and chunks inside it with
// the search rules of the platform's multimedia reader, never trusting a size past the file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct RiffChunk {
  uint32_t id = 0;
  uint32_t size = 0;
  uint64_t dataOffset = 0;  // first byte of the body
  uint64_t End() const { return dataOffset + size + (size & 1u); }
};

constexpr uint32_t FourCC(const char (&code)[5]) {
  return static_cast<uint32_t>(static_cast<uint8_t>(code[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(code[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(code[3])) << 24;
}

class RiffReader {
 public:
  RiffReader() = default;
  ~RiffReader();
  RiffReader(const RiffReader&) = delete;
  RiffReader& operator=(const RiffReader&) = delete;

  // Opens a regular file for reading.
  bool Open(const std::string& path);
  uint64_t FileSize() const { return m_fileSize; }
  int Descriptor() const { return m_file != nullptr ? fileno(m_file) : -1; }

  // Searches the top level from the start of the file for a RIFF chunk of this form type.
  // On success form is the RIFF chunk, its body starting after the form type.
  bool FindRiff(uint32_t formType, RiffChunk& form);
  // Searches from `from` up to the end of parent for a chunk with this ID.
  bool FindChunk(const RiffChunk& parent, uint64_t from, uint32_t id, RiffChunk& found);
  // Reads up to size bytes at offset; returns how many arrived.
  size_t ReadAt(uint64_t offset, void* buffer, size_t size);

 private:
  bool ReadHeader(uint64_t offset, RiffChunk& chunk);

  std::FILE* m_file = nullptr;
  uint64_t m_fileSize = 0;
};
