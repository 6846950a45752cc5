// The position records between a batch's children and the batch.
#include "cli/ProgressRelay.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace {

// Smaller than PIPE_BUF, so that each one is written whole or not at all, and a read of whole
// records returns whole records.
struct Record {
  uint64_t doneFrames;
  uint64_t resultFrames;  // kUnknown when not known
  uint64_t sourceFrames;  // kUnknown when not known
  uint64_t sampleRate;
};

constexpr uint64_t kUnknown = UINT64_MAX;

}  // namespace

ProgressRelay::ProgressRelay(int fd) : m_fd(fd) {
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

void ProgressRelay::SetPosition(const StreamPosition& position) {
  const Record record{position.doneFrames, position.resultFrames.value_or(kUnknown),
                      position.sourceFrames.value_or(kUnknown), position.sampleRate};
  // A full pipe drops the record; the next one says more anyway.
  [[maybe_unused]] const ssize_t written = write(m_fd, &record, sizeof record);
}

std::optional<StreamPosition> ReadRelayedPositions(int fd, bool& ended) {
  std::optional<StreamPosition> last;
  Record records[64];
  while (true) {
    const ssize_t got = read(fd, records, sizeof records);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      ended = got == 0;
      return last;
    }
    const Record& record = records[static_cast<size_t>(got) / sizeof(Record) - 1];
    last.emplace();
    last->doneFrames = record.doneFrames;
    last->sampleRate = static_cast<uint32_t>(record.sampleRate);
    if (record.resultFrames != kUnknown) last->resultFrames = record.resultFrames;
    if (record.sourceFrames != kUnknown) last->sourceFrames = record.sourceFrames;
    if (static_cast<size_t>(got) < sizeof records) return last;
  }
}
