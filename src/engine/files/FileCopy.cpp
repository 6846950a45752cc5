// Copying a file's bytes into another within the kernel where the file system can.
#include "files/FileCopy.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

namespace {

// A file system that cannot copy within the kernel is copied through a block of this size.
constexpr size_t kCopyBlock = size_t{8} << 20;

}  // namespace

bool CopyWhole(int from, int to, off_t size) {
  off_t in = 0;
  off_t out = 0;
  while (in < size) {
    const ssize_t copied = copy_file_range(from, &in, to, &out, static_cast<size_t>(size - in), 0);
    if (copied > 0) continue;
    if (copied < 0 && errno == EINTR) continue;
    if (copied == 0 ||
        (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)) {
      if (copied == 0) errno = EIO;
      return false;
    }
    // A file system that cannot copy within the kernel: through a buffer.
    std::vector<uint8_t> block(kCopyBlock);
    while (in < size) {
      const ssize_t got = pread(from, block.data(), std::min<off_t>(size - in, kCopyBlock), in);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) {
        if (got == 0) errno = EIO;
        return false;
      }
      ssize_t put = 0;
      while (put < got) {
        const ssize_t wrote =
            pwrite(to, block.data() + put, static_cast<size_t>(got - put), in + put);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        put += wrote;
      }
      in += got;
    }
  }
  return true;
}
