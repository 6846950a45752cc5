// RIFF chunk search over a file read with the standard library.
#include "audio/RiffReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

uint32_t LittleEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

constexpr uint32_t kChunkHeaderSize = 8;

}  // namespace

RiffReader::~RiffReader() {
  if (m_file != nullptr) std::fclose(m_file);
}

bool RiffReader::Open(const std::string& path) {
  // Without O_NONBLOCK, opening a named pipe waits for a writer forever; a regular file reads
  // the same either way.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  // A folder opens for reading on Linux but holds no bytes; only a regular file is a file here.
  std::FILE* file = nullptr;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (file = fdopen(fd, "rb")) == nullptr) {
    ::close(fd);
    return false;
  }
  m_file = file;
  m_fileSize = static_cast<uint64_t>(info.st_size);
  return true;
}

size_t RiffReader::ReadAt(uint64_t offset, void* buffer, size_t size) {
  if (offset >= m_fileSize) return 0;
  if (fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) != 0) return 0;
  return std::fread(buffer, 1, size, m_file);
}

bool RiffReader::ReadHeader(uint64_t offset, RiffChunk& chunk) {
  uint8_t header[kChunkHeaderSize];
  if (ReadAt(offset, header, sizeof header) != sizeof header) return false;
  chunk.id = LittleEndian32(header);
  chunk.size = LittleEndian32(header + 4);
  chunk.dataOffset = offset + kChunkHeaderSize;
  return true;
}

bool RiffReader::FindRiff(uint32_t formType, RiffChunk& form) {
  uint64_t offset = 0;
  RiffChunk chunk;
  while (ReadHeader(offset, chunk)) {
    if (chunk.id == FourCC("RIFF") && chunk.size >= 4) {
      uint8_t type[4];
      if (ReadAt(chunk.dataOffset, type, sizeof type) != sizeof type) return false;
      if (LittleEndian32(type) == formType) {
        form = chunk;
        return true;
      }
    }
    offset = chunk.End();
  }
  return false;
}

bool RiffReader::FindChunk(const RiffChunk& parent, uint64_t from, uint32_t id, RiffChunk& found) {
  const uint64_t parentEnd = parent.dataOffset + parent.size;
  uint64_t offset = from;
  RiffChunk chunk;
  while (offset + kChunkHeaderSize <= parentEnd && ReadHeader(offset, chunk)) {
    if (chunk.id == id) {
      found = chunk;
      return true;
    }
    offset = chunk.End();
  }
  return false;
}
