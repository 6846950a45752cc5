// Standard input copied into an unnamed memory file, which Load then opens as a regular file.
#include "cli/StandardInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "audio/WaveBuffer.h"

namespace {

constexpr size_t kBlock = size_t{1} << 20;

bool CopyAll(int from, int to) {
  std::vector<char> block(kBlock);
  for (;;) {
    const ssize_t got = read(from, block.data(), block.size());
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t written = 0; written < got;) {
      const ssize_t put = write(to, block.data() + written, static_cast<size_t>(got - written));
      if (put < 0 && errno != EINTR) return false;
      if (put > 0) written += put;
    }
  }
}

}  // namespace

LoadResult LoadStandardInput(CWaveBuffer& wave) {
  // Whatever cannot be copied leaves standard input itself to be opened, which only a
  // redirected regular file can be; anything else then cannot be opened.
  const int memory = memfd_create("standard input", MFD_CLOEXEC);
  const bool copied = memory >= 0 && CopyAll(STDIN_FILENO, memory);
  const std::string path = "/proc/self/fd/" + std::to_string(copied ? memory : STDIN_FILENO);
  const LoadResult loaded = wave.Load(path);
  if (memory >= 0) close(memory);
  return loaded;
}
