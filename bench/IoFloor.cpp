// Plain read + write + fsync.
#include "IoFloor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

// Measures the bare cost of moving a render's bytes: open, read, write, fsync and close, with no
// processing between. Floor pins the bench's own process, times one of two copying strategies and
// puts the old CPU mask back. Both strategies go through the loops that retry short reads and
// writes, and a failure in either makes the whole measurement empty.
constexpr size_t kBlockBytes = size_t{4} << 20;

bool ReadFully(int fd, uint8_t* buffer, size_t size) {
  for (size_t done = 0; done < size;) {
    const ssize_t got = ::read(fd, buffer + done, size - done);
    // A read of 0 means the file ended before size bytes came, which counts as a failure too.
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool CopyWholeFile(int source, uint64_t sourceBytes, int target, uint64_t resultBytes) {
  const auto size = static_cast<size_t>(std::max(sourceBytes, resultBytes));
  auto* buffer = static_cast<uint8_t*>(std::malloc(size));
  const bool ok = buffer != nullptr && ReadFully(source, buffer, sourceBytes) &&
                  WriteFully(target, buffer, resultBytes);
  std::free(buffer);
  return ok;
}

// The buffer is never cleared, so past the source's end its old content is written again. With a 6
// MiB source and a 9 MiB result, the writes are 4, 4 and 1 MiB and the reads 4, 2 and none.
bool CopyBlocks(int source, uint64_t sourceBytes, int target, uint64_t resultBytes) {
  auto* buffer = static_cast<uint8_t*>(std::malloc(kBlockBytes));
  bool ok = buffer != nullptr;
  for (uint64_t written = 0; ok && written < resultBytes;) {
    const size_t block =
        static_cast<size_t>(std::min<uint64_t>(kBlockBytes, resultBytes - written));
    if (written < sourceBytes) {
      ok = ReadFully(source, buffer, std::min<uint64_t>(block, sourceBytes - written));
    }
    ok = ok && WriteFully(target, buffer, block);
    written += block;
  }
  std::free(buffer);
  return ok;
}

}  // namespace

bool WriteFully(int fd, const uint8_t* data, size_t size) {
  for (size_t done = 0; done < size;) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    const ssize_t put = ::write(fd, data + done, size - done);
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

std::optional<double> Floor(const std::string& in, const std::string& out, uint64_t resultBytes,
                            const cpu_set_t& cpus, FloorReads reads) {
  // The pinning applies to the calling thread, so the old mask is kept here and restored before
  // either return.
  cpu_set_t saved;
  sched_getaffinity(0, sizeof saved, &saved);
  sched_setaffinity(0, sizeof cpus, &cpus);
  const auto start = std::chrono::steady_clock::now();
  bool ok = false;
  const int source = ::open(in.c_str(), O_RDONLY);
  struct stat info {};
  if (source >= 0 && ::fstat(source, &info) == 0) {
    const auto sourceBytes = static_cast<uint64_t>(info.st_size);
    const int target = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ok = target >= 0 &&
         (reads == FloorReads::kWholeFile ? CopyWholeFile(source, sourceBytes, target, resultBytes)
                                          : CopyBlocks(source, sourceBytes, target, resultBytes));
    // Without the fsync the time could end with the bytes still in the page cache.
    ok = ok && ::fsync(target) == 0;
    // Closes the target even after a failed copy; a failing close also voids the measurement.
    if (target >= 0) ok = ::close(target) == 0 && ok;
  }
  if (source >= 0) ::close(source);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  sched_setaffinity(0, sizeof saved, &saved);
  if (!ok) return std::nullopt;
  return seconds;
}

uint64_t FileBytes(const std::string& path) {
  std::error_code error;
  // The error_code overload reports a missing file through error instead of throwing.
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : size;
}
