// Read-only maps of a file's bytes.
#include "files/FileMap.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

uint64_t PageSize() {
  const long size = sysconf(_SC_PAGESIZE);
  return size > 0 ? static_cast<uint64_t>(size) : 4096;
}

}  // namespace

const uint8_t* MapFileBytes(int fd, uint64_t offset, size_t length) {
  // The kernels read 16-bit samples as words.
  if (length == 0 || offset % 4 != 0) return nullptr;
  const uint64_t start = offset - offset % PageSize();
  const size_t span = static_cast<size_t>(offset - start) + length;
  // Read-only: a writable private map would copy every page the moment it is mapped.
  void* map =
      mmap(nullptr, span, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, static_cast<off_t>(start));
  if (map == MAP_FAILED) return nullptr;
  return static_cast<const uint8_t*>(map) + (offset - start);
}

void UnmapFileBytes(const uint8_t* bytes, uint64_t offset, size_t length) {
  const uint64_t inPage = offset % PageSize();
  munmap(const_cast<uint8_t*>(bytes - inPage), static_cast<size_t>(inPage) + length);
}
