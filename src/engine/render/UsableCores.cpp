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

// The cgroup v2 hierarchy's mount point and the root it shows, from /proc/self/mountinfo.
bool FindCgroup2Mount(std::string& mountPoint, std::string& root) {
  std::ifstream mounts("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mounts, line)) {
    const size_t separator = line.find(" - ");
    if (separator == std::string::npos || line.compare(separator + 3, 8, "cgroup2 ") != 0) {
      continue;
    }
    std::istringstream fields(line.substr(0, separator));
    std::string id, parent, device;
    if (fields >> id >> parent >> device >> root >> mountPoint) return true;
  }
  return false;
}

// This process's cgroup v2 path below the mount point, from /proc/self/cgroup ("0::/path").
bool FindOwnCgroup(const std::string& root, std::string& path) {
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  while (std::getline(groups, line)) {
    if (line.rfind("0::", 0) != 0) continue;
    path = line.substr(3);
    if (root != "/" && path.rfind(root, 0) == 0) path = path.substr(root.size());
    if (path.empty() || path[0] != '/') path = "/" + path;
    return true;
  }
  return false;
}

unsigned OwnQuotaCores() {
  std::string mountPoint, root, path;
  if (!FindCgroup2Mount(mountPoint, root) || !FindOwnCgroup(root, path)) return 0;
  return CgroupQuotaCores(mountPoint, path);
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
  std::string group = path;
  while (!group.empty() && group != "/") {
    std::ifstream file(mountPoint + group + "/cpu.max");
    std::string text;
    if (file && std::getline(file, text)) {
      const unsigned cores = QuotaCores(text);
      if (cores != 0 && (tightest == 0 || cores < tightest)) tightest = cores;
    }
    // The parent: "/a/b" -> "/a", "/a" -> "/".
    const size_t slash = group.rfind('/');
    group.erase(slash == 0 ? 1 : slash);
  }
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
