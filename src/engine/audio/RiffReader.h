// A RIFF chunk reader over a file, a block of memory or a descriptor read forward only (a pipe,
// a device): finds the top-level RIFF form and chunks inside it with the search rules of the
// platform's multimedia reader, never trusting a size past the end of the bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RiffChunk {
  uint32_t id = 0;
  // As the header says; the sizes of a 64-bit form (RF64, BW64) may replace it.
  uint64_t size = 0;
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
  // Why the last Open failed: errno's value, or 0 for a path that opened but is not a regular
  // file (a pipe, a device).
  int OpenError() const { return m_openError; }
  // Reads bytes that the caller keeps alive for the reader's lifetime.
  void OpenMemory(const uint8_t* bytes, uint64_t size);
  // Reads a descriptor that cannot seek, which the reader then owns. The bytes the header search
  // looks at are kept, up to kMostHeaderBytes, so that it searches them as it searches a file;
  // until the stream ends its size is unknown (UINT64_MAX).
  void OpenStream(int fd);
  // After the headers of a stream: every later read starts where the whole units (frames) of
  // the one before end, or further on, and the kept bytes go once they are passed.
  void ReadOnlyForward(size_t unit);
  bool Streaming() const { return m_streaming; }
  // True when the header search of a stream wanted bytes past kMostHeaderBytes.
  bool HeaderTooLong() const { return m_headerTooLong; }
  // The errno of a stream's read that failed, 0 when none did.
  int ReadError() const { return m_readError; }
  static constexpr size_t kMostHeaderBytes = size_t{4} << 20;

  uint64_t FileSize() const { return m_size; }
  // The open file, or -1 when the reader reads memory.
  int Descriptor() const { return m_fd; }

  // Searches the top level from the start of the file for a RIFF chunk of this form type, or an
  // RF64 or BW64 chunk, which hold the same forms with 64-bit sizes. On success form is that
  // chunk, its body starting after the form type.
  bool FindRiff(uint32_t formType, RiffChunk& form);
  // Searches from `from` up to the end of parent for a chunk with this ID.
  bool FindChunk(const RiffChunk& parent, uint64_t from, uint32_t id, RiffChunk& found);
  // Reads up to size bytes at offset; returns how many arrived.
  size_t ReadAt(uint64_t offset, void* buffer, size_t size);

 private:
  bool ReadHeader(uint64_t offset, RiffChunk& chunk);
  // The bytes from offset on that are at hand without another read: at least `wanted` of
  // them unless the file ends sooner. Small reads go through a window of the file, so that
  // walking many small chunks costs one system call per window, not one per chunk.
  const uint8_t* Window(uint64_t offset, size_t wanted, size_t& available);
  size_t ReadFile(uint64_t offset, uint8_t* buffer, size_t size);
  // Where the search goes on after the chunk at offset. A header of all zero bytes (ID 0,
  // size 0) leads only to the next 8 bytes and no search looks for ID 0, so a run of them is
  // crossed at once: a big empty or zeroed file is refused in about the time of reading it,
  // and the holes of a sparse file are not read at all.
  uint64_t NextHeader(uint64_t offset, const RiffChunk& chunk);
  uint64_t PastZeroHeaders(uint64_t offset);
  // The first 8-byte step from offset that may hold data; offset itself outside a hole.
  uint64_t PastHole(uint64_t offset) const;
  // The next bytes of a stream, read until size have arrived or it ends.
  size_t ReadNext(uint8_t* buffer, size_t size);
  // Keeps a stream's bytes up to end where it has them, as far as kMostHeaderBytes.
  void KeepUpTo(uint64_t end);
  size_t ReadForward(uint64_t offset, uint8_t* buffer, size_t size);

  int m_fd = -1;
  int m_openError = 0;
  const uint8_t* m_memory = nullptr;
  uint64_t m_size = 0;
  std::vector<uint8_t> m_window;
  uint64_t m_windowOffset = 0;
  size_t m_windowLength = 0;
  bool m_streaming = false;
  bool m_forwardOnly = false;
  bool m_headerTooLong = false;
  int m_readError = 0;
  // How many bytes the stream has given so far, and where the next read may start.
  uint64_t m_streamed = 0;
  uint64_t m_nextRead = 0;
  size_t m_unit = 1;
};
