// Unlinking the benchmarks' files from a signal handler: only the paths, kept in fixed
// storage, and unlink, which is safe there.
#include "RemoveOnInterrupt.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

namespace {

constexpr int kMaxPaths = 8;
constexpr size_t kMaxPathBytes = 4096;
char g_paths[kMaxPaths][kMaxPathBytes];
volatile sig_atomic_t g_count = 0;

void RemoveAndEnd(int signal) {
  for (int k = 0; k < g_count; ++k) unlink(g_paths[k]);
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

void RemoveOnInterrupt(const std::string& path) {
  if (g_count == kMaxPaths || path.size() >= kMaxPathBytes) return;
  for (int k = 0; k < g_count; ++k) {
    if (path == g_paths[k]) return;
  }
  std::memcpy(g_paths[g_count], path.c_str(), path.size() + 1);
  const bool first = g_count == 0;
  g_count = g_count + 1;
  if (first) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, RemoveAndEnd);
  }
}
