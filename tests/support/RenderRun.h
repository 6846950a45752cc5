// Running orbelle-render as a child process the way a user's shell would, optionally under a
// file-size or memory limit or without the permission override that root has, and what came of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunLimits {
  // RLIMIT_FSIZE in bytes; SIGXFSZ keeps its default action, as in a login shell.
  std::optional<uint64_t> fileSizeLimit;
  // RLIMIT_AS in bytes: every allocation past it fails.
  std::optional<uint64_t> addressSpaceLimit;
  // Drops the capabilities that let root read and write past file permissions.
  bool obeyPermissions = false;
  // A run still going then is killed and counts as hung.
  int timeoutSeconds = 60;
};

inline RunLimits FileSizeLimited(uint64_t bytes) {
  RunLimits limits;
  limits.fileSizeLimit = bytes;
  return limits;
}

inline RunLimits AddressSpaceLimited(uint64_t bytes) {
  RunLimits limits;
  limits.addressSpaceLimit = bytes;
  return limits;
}

inline RunLimits ObeyingPermissions() {
  RunLimits limits;
  limits.obeyPermissions = true;
  return limits;
}

inline RunLimits TimingOutAfter(int seconds) {
  RunLimits limits;
  limits.timeoutSeconds = seconds;
  return limits;
}

struct RunOutcome {
  bool exited = false;  // false when a signal ended it
  bool hung = false;
  int status = -1;  // exit status, or the signal's number
  std::string standardOutput;
  std::string standardError;
  long peakResidentKb = 0;
};

RunOutcome RunRenderer(const std::vector<std::string>& arguments, const RunLimits& limits = {});

// Whether a successful run's standard error says nothing but, perhaps, how many of its samples
// wrapped.
bool SaysAtMostTheWraps(const std::string& standardError);

// Whether this process can run a child with obeyPermissions.
bool CanObeyPermissions();
