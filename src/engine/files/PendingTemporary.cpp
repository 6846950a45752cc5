// The pending temporary file and the signal handler that removes it.
#include "files/PendingTemporary.h"

#include <unistd.h>

#include <atomic>
#include <cstring>

namespace {

char g_pendingTemporary[4096];
volatile sig_atomic_t g_holding = 0;
volatile sig_atomic_t g_heldSignal = 0;

void RemovePendingTemporaryAndEnd(int signal) {
  if (g_holding != 0) {
    g_heldSignal = signal;
    return;
  }
  if (g_pendingTemporary[0] != '\0') ::unlink(g_pendingTemporary);
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigaction(signal, &fallback, nullptr);
  raise(signal);
}

}  // namespace

PendingTemporaryGuard::PendingTemporaryGuard() {
  g_pendingTemporary[0] = '\0';
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    struct sigaction cleanup {};
    cleanup.sa_handler = RemovePendingTemporaryAndEnd;
    sigemptyset(&cleanup.sa_mask);
    m_installed[i] = sigaction(kSignals[i], nullptr, &m_previous[i]) == 0 &&
                     m_previous[i].sa_handler == SIG_DFL &&
                     sigaction(kSignals[i], &cleanup, nullptr) == 0;
  }
}

PendingTemporaryGuard::~PendingTemporaryGuard() {
  ReleaseSignals();
  // Renamed or removed by now: nothing is pending any more.
  Track("");
  for (size_t i = 0; i < std::size(kSignals); ++i) {
    if (m_installed[i]) sigaction(kSignals[i], &m_previous[i], nullptr);
  }
}

// The first byte goes last: a handler sees either nothing or the whole path.
void PendingTemporaryGuard::Track(const std::string& path) {
  g_pendingTemporary[0] = '\0';
  std::atomic_signal_fence(std::memory_order_seq_cst);
  if (path.empty() || path.size() >= sizeof g_pendingTemporary) return;
  std::memcpy(g_pendingTemporary + 1, path.c_str() + 1, path.size());
  std::atomic_signal_fence(std::memory_order_seq_cst);
  g_pendingTemporary[0] = path[0];
}

void PendingTemporaryGuard::HoldSignals() {
  g_heldSignal = 0;
  g_holding = 1;
}

void PendingTemporaryGuard::ReleaseSignals() {
  g_holding = 0;
  if (g_heldSignal != 0) RemovePendingTemporaryAndEnd(g_heldSignal);
}
