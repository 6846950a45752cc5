// Standard input copied into an unnamed memory file, which Load then opens as a regular file.
#include "cli/StandardInput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "audio/Reporter.h"
#include "audio/WaveBuffer.h"

namespace {

const char kStandardInputName[] = "-";

// Passes messages on with the memory file's path replaced by the name the user gave.
class RenamingReporter : public Reporter {
 public:
  RenamingReporter(Reporter& inner, std::string path) : m_inner(inner), m_path(std::move(path)) {}
  void Report(const std::string& text) override {
    if (text.rfind(m_path, 0) == 0) {
      m_inner.Report(kStandardInputName + text.substr(m_path.size()));
    } else {
      m_inner.Report(text);
    }
  }

 private:
  Reporter& m_inner;
  std::string m_path;
};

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

bool LoadStandardInput(CWaveBuffer& wave, Reporter& reporter) {
  // Whatever cannot be copied leaves standard input itself to be opened, which only a
  // redirected regular file can be; anything else then cannot be opened.
  const int memory = memfd_create("standard input", MFD_CLOEXEC);
  const bool copied = memory >= 0 && CopyAll(STDIN_FILENO, memory);
  const std::string path = "/proc/self/fd/" + std::to_string(copied ? memory : STDIN_FILENO);
  RenamingReporter renaming(reporter, path);
  const bool loaded = wave.Load(path, renaming);
  if (memory >= 0) close(memory);
  return loaded;
}
