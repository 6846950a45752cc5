// parec on the null sink's monitor, read by a thread of its own so that arrival counts stay
// current while the test's event loop is busy.
#include "MonitorCapture.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

// Runs parec as a child process whose stdout feeds a pipe, with a reader thread that appends the
// bytes to a buffer and raises a counter. Waiting callers poll that atomic counter, so they never
// take the mutex, which guards the buffer alone. Finish stops the child, which ends the stream and
// so the thread, and only then turns the bytes into frames.
extern char** environ;

namespace {

// 20 ms keeps the count of received frames close to what the sink has played.
constexpr const char* kParecArguments[] = {
    "parec", "--device=test_sink.monitor", "--format=s16le", "--rate=44100", "--channels=2",
    "--raw", "--latency-msec=20",          nullptr};

}  // namespace

MonitorCapture::MonitorCapture() {
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
  posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "parec", &actions, nullptr,
                                   const_cast<char* const*>(kParecArguments), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end: while it stayed open, read would not see the end of
  // the stream after parec exits, and the join in Finish would hang.
  close(pipeEnds[1]);
  if (spawned != 0) {
    close(pipeEnds[0]);
    return;
  }
  m_pid = pid;
  m_reader = std::thread([this, fd = pipeEnds[0]] { ReadUntilEnd(fd); });
  WaitForFrames(1, 3000);
}

MonitorCapture::~MonitorCapture() { Finish(); }

bool MonitorCapture::WaitForFrames(int64_t frames, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (FramesReceived() < frames) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void MonitorCapture::RecordFurther(int ms) const {
  // At 44100 Hz, 150 ms asks for 6615 more frames.
  WaitForFrames(FramesReceived() + int64_t{ms} * kMonitorRate / 1000, ms + 2000);
}

void MonitorCapture::ReadUntilEnd(int fd) {
  uint8_t chunk[4096];
  for (;;) {
    const ssize_t got = read(fd, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    {
      std::lock_guard lock(m_mutex);
      m_recorded.insert(m_recorded.end(), chunk, chunk + got);
    }
    m_bytes += got;
  }
  close(fd);
}

std::vector<StereoFrame> MonitorCapture::Finish() {
  if (m_pid > 0) {
    kill(m_pid, SIGINT);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
  }
  // The thread first empties what parec left in the pipe, so the join must come before the copy or
  // the last frames could be missing.
  if (m_reader.joinable()) m_reader.join();
  std::lock_guard lock(m_mutex);
  std::vector<StereoFrame> frames(m_recorded.size() / sizeof(StereoFrame));
  std::memcpy(frames.data(), m_recorded.data(), frames.size() * sizeof(StereoFrame));
  return frames;
}
