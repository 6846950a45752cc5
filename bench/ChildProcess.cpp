// Timed child processes of the benchmarks.
#include "ChildProcess.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

namespace {

// Times a child program from its fork until its output file is synced. The child is pinned and
// redirected between fork and exec, its standard error goes to a memory file, and the parent
// waits, syncs, stops the clock and reads that file back only if the run failed. The resulting
// ChildRun can then be turned into one line of failure text.
constexpr size_t kKeptErrorBytes = 2048;

// Reads at offset 0 with pread, because the child shares this open file and its writes have moved
// the common offset to the end.
std::string ReadBack(int fd) {
  std::string text(kKeptErrorBytes, '\0');
  const ssize_t got = ::pread(fd, text.data(), text.size(), 0);
  text.resize(got > 0 ? static_cast<size_t>(got) : 0);
  return text;
}

// A fresh read-only descriptor is enough: fsync flushes the file's data, whichever process wrote
// it.
bool SyncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

}  // namespace

cpu_set_t CpusFor(bool oneCore) {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  if (!oneCore) return set;
  // Keeps the lowest allowed CPU: a process allowed on 2 and 3 gets 2, not a CPU 0 it may not use.
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) {
      CPU_ZERO(&set);
      CPU_SET(cpu, &set);
      break;
    }
  }
  return set;
}

bool ProgramExists(const std::string& program) {
  if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
  const char* path = std::getenv("PATH");
  const std::string folders = path != nullptr ? path : "/usr/bin:/bin";
  size_t begin = 0;
  while (begin <= folders.size()) {
    // The min turns npos into the text's end. For "/usr/bin:/bin" the colons are 8 and 13, so
    // begin goes 0, 9, 14 and the loop ends.
    const size_t colon = std::min(folders.find(':', begin), folders.size());
    if (access((folders.substr(begin, colon - begin) + "/" + program).c_str(), X_OK) == 0) {
      return true;
    }
    begin = colon + 1;
  }
  return false;
}

ChildRun RunAndSync(const std::vector<std::string>& command, const cpu_set_t& cpus,
                    const std::string& output, const std::string& standardInput) {
  // These pointers borrow the strings in command, which outlive the exec; execvp needs the closing
  // null.
  std::vector<char*> arguments;
  for (const std::string& argument : command)
    arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  ChildRun run;
  // A memory file, unlike a pipe, cannot fill up and block the child while the parent only waits.
  const int errors = memfd_create("child errors", MFD_CLOEXEC);
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    if (errors >= 0) ::close(errors);
    return run;
  }
  if (child == 0) {
    // Set in the child, so the bench keeps its own CPUs; the mask survives the exec.
    sched_setaffinity(0, sizeof cpus, &cpus);
    const int quiet = ::open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(errors >= 0 ? errors : quiet, STDERR_FILENO);
    if (!standardInput.empty()) {
      const int in = ::open(standardInput.c_str(), O_RDONLY);
      if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(126);
    }
    execvp(arguments[0], arguments.data());
    // Reached only when the exec failed. _exit skips the stdio flush, which would print the
    // parent's buffered text a second time.
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  pid_t waited = 0;
  do {
    waited = wait4(child, &status, 0, &usage);
  } while (waited < 0 && errno == EINTR);
  if (waited == child) {
    // An exit with 3 gives 3, a death by signal 9 gives -9.
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    // The sync has to come before the clock is read below, as the time includes it.
    run.ok = run.exitStatus == 0 && SyncFile(output);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakResidentKiB = usage.ru_maxrss;
  }
  if (errors >= 0) {
    if (!run.ok) run.errors = ReadBack(errors);
    ::close(errors);
  }
  return run;
}

std::string FailureText(const std::string& what, const ChildRun& run) {
  std::string text = what + " failed";
  // Status 0 adds nothing here: the program itself succeeded and the failure was in syncing its
  // output.
  if (run.exitStatus > 0) text += " with status " + std::to_string(run.exitStatus);
  if (run.exitStatus < -1) text += " on signal " + std::to_string(-run.exitStatus);
  if (!run.errors.empty()) text += ": " + run.errors;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}
