// The cores this process may use: its CPU affinity and its cgroup v2 CPU quota.
#include "render/UsableCores.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

#include "render/OwnCgroup.h"

namespace {

unsigned AffinityCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int count = CPU_COUNT(&set);
    if (count > 0) return static_cast<unsigned>(count);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

unsigned OwnQuotaCores() {
  const std::optional<CgroupPlace> group = OwnCgroup();
  return group ? CgroupQuotaCores(group->mountPoint, group->path) : 0;
}

// The cores, read once per process; 0 until then.
std::atomic<unsigned> g_usableCores{0};

// A child may be given other cores before it renders, as taskset does.
void ForgetCoresInChild() { g_usableCores = 0; }
const int g_forkHandler = pthread_atfork(nullptr, nullptr, ForgetCoresInChild);

}  // namespace

unsigned QuotaCores(const std::string& cpuMax) {
  std::istringstream fields(cpuMax);
  std::string quotaText;
  double period = 100000;
  if (!(fields >> quotaText) || quotaText == "max") return 0;
  fields >> period;
  double quota = 0;
  const auto [end, status] =
      std::from_chars(quotaText.data(), quotaText.data() + quotaText.size(), quota);
  if (status != std::errc() || !(quota > 0) || !(period > 0)) return 0;
  return static_cast<unsigned>(std::max(1.0, std::ceil(quota / period)));
}

unsigned CgroupQuotaCores(const std::string& mountPoint, const std::string& path) {
  unsigned tightest = 0;
  ForEachCgroupUp(mountPoint, path, [&](const std::string& folder) {
    std::ifstream file(folder + "/cpu.max");
    std::string text;
    if (file && std::getline(file, text)) {
      const unsigned cores = QuotaCores(text);
      if (cores != 0 && (tightest == 0 || cores < tightest)) tightest = cores;
    }
  });
  return tightest;
}

unsigned UsableCores() {
  unsigned cores = g_usableCores;
  if (cores == 0) {
    // Two threads that read at once read the same.
    cores = AffinityCores();
    const unsigned quota = OwnQuotaCores();
    if (quota != 0) cores = std::min(cores, quota);
    g_usableCores = cores;
  }
  return cores;
}
