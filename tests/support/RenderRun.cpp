// Child processes of orbelle-render with their output caught in memory files.
#include "RenderRun.h"

#include <linux/capability.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <thread>

namespace {

// Out of the bounding set too: otherwise exec gives uid 0 every capability back.
bool DropPermissionOverride() {
  // A caller without effective uid 0 gets true with nothing changed, since it has no root override
  // to give up.
  if (geteuid() != 0) return true;
  for (const int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
    if (prctl(PR_CAPBSET_DROP, capability, 0, 0, 0) != 0) return false;
  }
  // Pid 0 means the calling thread. Version 3 splits each set over two 32-bit blocks; both
  // capabilities have numbers below 32, so only data[0] needs editing.
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
  // The current sets are read first so that capset takes away just these two bits and keeps the
  // rest.
  if (syscall(SYS_capget, &header, data) != 0) return false;
  const uint32_t overrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);
  data[0].effective &= ~overrides;
  data[0].permitted &= ~overrides;
  data[0].inheritable &= ~overrides;
  return syscall(SYS_capset, &header, data) == 0;
}

// Reads the whole file from its start and closes fd, so a descriptor can be passed here only once.
std::string ReadMemoryFile(int fd) {
  std::string text;
  char block[4096];
  // The child wrote through a duplicate that shares this offset, which now stands at the end of
  // its output.
  lseek(fd, 0, SEEK_SET);
  ssize_t got;
  while ((got = read(fd, block, sizeof block)) > 0) text.append(block, static_cast<size_t>(got));
  close(fd);
  return text;
}

// Waits for child, killing it once seconds have passed.
bool WaitFor(pid_t child, int seconds, int& status, rusage& usage, bool& hung) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (true) {
    // With WNOHANG, 0 means the child is still running, and the loop goes on.
    const pid_t done = wait4(child, &status, WNOHANG, &usage);
    if (done == child) return true;
    if (done < 0) return false;
    if (std::chrono::steady_clock::now() > deadline) {
      hung = true;
      kill(child, SIGKILL);
      // This wait blocks until the killed child is reaped, so status then holds SIGKILL and usage
      // is filled in.
      return wait4(child, &status, 0, &usage) == child;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

bool SaysAtMostTheWraps(const std::string& standardError) {
  if (standardError.empty()) return true;
  static const std::regex kNote(
      "orbelle-render: [0-9]+ (個のサンプル値が範囲を超えて折り返しました。|sample values went "
      "past the sample range and wrapped\\. )[^\n]+\n");
  return std::regex_match(standardError, kNote);
}

RunOutcome RunRenderer(const std::vector<std::string>& arguments, const RunLimits& limits) {
  std::vector<char*> argv;
  std::string program = ORBELLE_RENDER_PATH;
  argv.push_back(program.data());
  // execv wants writable char pointers, so argv points into these copies, which must stay
  // unchanged until the exec.
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);

  const int out = memfd_create("stdout", 0);
  const int err = memfd_create("stderr", 0);
  RunOutcome outcome;
  if (out < 0 || err < 0) return outcome;
  const pid_t child = fork();
  if (child == 0) {
    // An ignored signal stays ignored across exec, so the default is put back before it.
    std::signal(SIGXFSZ, SIG_DFL);
    if (limits.fileSizeLimit) {
      // Limits are set after the fork so that they bind the child alone. A failed setup shows as
      // exit status 126, a failed exec as 127.
      const rlimit limit{*limits.fileSizeLimit, *limits.fileSizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
    }
    if (limits.addressSpaceLimit) {
      const rlimit limit{*limits.addressSpaceLimit, *limits.addressSpaceLimit};
      if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(126);
    }
    if (limits.obeyPermissions && !DropPermissionOverride()) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // The fork check must come first: wait4 with -1 would wait for any child.
  if (child < 0 || !WaitFor(child, limits.timeoutSeconds, status, usage, outcome.hung)) {
    close(out);
    close(err);
    return outcome;
  }
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : WTERMSIG(status);
  outcome.peakResidentKb = usage.ru_maxrss;
  outcome.standardOutput = ReadMemoryFile(out);
  outcome.standardError = ReadMemoryFile(err);
  return outcome;
}

// Tries the drop in a throwaway child, because a capability removed from the bounding set cannot
// be regained by this process.
bool CanObeyPermissions() {
  const pid_t child = fork();
  if (child == 0) _exit(DropPermissionOverride() ? 0 : 1);
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}
