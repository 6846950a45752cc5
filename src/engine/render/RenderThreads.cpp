// A render step's frames handed out in ranges to a few short-lived threads, as many as the
// process's cores allow.
#include "render/RenderThreads.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace {

std::atomic<unsigned> g_requestedThreads{0};

// More ranges than threads, so that a thread slowed by a busy machine holds up little.
constexpr uint32_t kRangesPerThread = 4;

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

// A helper's stack: the render steps keep a few kilobytes on it. The default of 8 MiB a thread
// would take 128 MiB of address space for the helpers alone, which a memory limit counts.
constexpr size_t kHelperStack = size_t{1} << 20;

template <class Work>
bool StartHelper(Work& work, pthread_t& helper) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  const bool started = pthread_attr_setstacksize(&attributes, kHelperStack) == 0 &&
                       pthread_create(
                           &helper, &attributes,
                           [](void* job) -> void* {
                             (*static_cast<Work*>(job))();
                             return nullptr;
                           },
                           &work) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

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
  const unsigned cores = AffinityCores();
  const unsigned quota = OwnQuotaCores();
  return quota == 0 ? cores : std::min(cores, quota);
}

void SetRenderThreads(unsigned count) { g_requestedThreads = count; }

unsigned RenderThreads() {
  unsigned count = g_requestedThreads;
  if (count == 0) count = UsableCores();
  return std::clamp(count, 1u, kMaxRenderThreads);
}

bool ParseThreadCount(const std::string& text, unsigned& count) {
  unsigned value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || status != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > kMaxRenderThreads) {
    return false;
  }
  count = value;
  return true;
}

unsigned EnvironmentThreadCount() {
  const char* text = std::getenv("ORBELLE_THREADS");
  unsigned count = 0;
  if (text == nullptr || !ParseThreadCount(text, count)) return 0;
  return count;
}

void ForEachFrameRange(uint32_t frames, uint32_t minimumRange,
                       const std::function<void(uint32_t first, uint32_t last)>& body) {
  const uint32_t threads = std::min<uint32_t>(RenderThreads(), frames / std::max(minimumRange, 1u));
  if (threads <= 1) {
    if (frames > 0) body(0, frames);
    return;
  }
  const uint32_t rangeCount = threads * kRangesPerThread;
  const uint32_t rangeLength = std::max(minimumRange, (frames + rangeCount - 1) / rangeCount);
  std::atomic<uint32_t> nextRange{0};
  // The first failure of any thread ends the hand-out and is thrown again to the caller, who
  // would otherwise never hear of it: an exception leaving a thread ends the program.
  std::exception_ptr failure;
  std::mutex failureLock;
  auto work = [&] {
    try {
      for (;;) {
        const uint64_t first = uint64_t{nextRange++} * rangeLength;
        if (first >= frames) return;
        body(static_cast<uint32_t>(first),
             static_cast<uint32_t>(std::min<uint64_t>(first + rangeLength, frames)));
      }
    } catch (...) {
      nextRange = rangeCount;
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<pthread_t> helpers;
  helpers.reserve(threads - 1);
  while (helpers.size() + 1 < threads) {
    pthread_t helper;
    // Fewer helpers than wished for: the ranges still all get done, only more slowly.
    if (!StartHelper(work, helper)) break;
    helpers.push_back(helper);
  }
  work();
  for (pthread_t helper : helpers) pthread_join(helper, nullptr);
  if (failure) std::rethrow_exception(failure);
}
