// A temporary file that a termination signal removes before it ends the process, so that an
// interrupted save leaves nothing behind.
#pragma once

#include <signal.h>

#include <iterator>
#include <string>

// While alive, SIGINT, SIGTERM, SIGHUP and SIGQUIT first remove the file last tracked. Only
// signals that would end the process by default are taken over, and only for the guard's life.
class PendingTemporaryGuard {
 public:
  PendingTemporaryGuard();
  ~PendingTemporaryGuard();
  PendingTemporaryGuard(const PendingTemporaryGuard&) = delete;
  PendingTemporaryGuard& operator=(const PendingTemporaryGuard&) = delete;

  // Names the file to remove before it is given that name, so that no moment exists in which
  // it stands there untracked; "" tracks nothing.
  void Track(const std::string& path);

  // Until ReleaseSignals, a termination signal waits, so that a file being written over in
  // place is not left half old, half new; once released it ends the process as it would have.
  void HoldSignals();
  void ReleaseSignals();

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
  struct sigaction m_previous[std::size(kSignals)]{};
  bool m_installed[std::size(kSignals)] = {};
};
