// Reading the process's memory limits from getrlimit and /proc and /sys.
#include "stream/MemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "render/OwnCgroup.h"

namespace {

// The value of a "Name:  123 kB" line of a /proc file, in bytes; nothing read is no limit.
uint64_t KilobytesField(const char* path, const std::string& name) {
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      std::istringstream value(line.substr(name.size() + 1));
      uint64_t kilobytes = 0;
      if (value >> kilobytes) return kilobytes * 1024;
    }
  }
  return UINT64_MAX;
}

uint64_t LeftOf(uint64_t limit, uint64_t used) { return limit > used ? limit - used : 0; }

uint64_t RlimitLeft(int resource, const char* usedField) {
  rlimit limit{};
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  const uint64_t used = KilobytesField("/proc/self/status", usedField);
  return LeftOf(limit.rlim_cur, used == UINT64_MAX ? 0 : used);
}

uint64_t NumberIn(const std::string& path) {
  std::ifstream file(path);
  uint64_t value = 0;
  return file >> value ? value : UINT64_MAX;
}

// What memory.max leaves to this process's cgroup v2 group and each of its ancestors, whose
// limits bind it as well ("max" reads as no number: no limit).
uint64_t CgroupLeft() {
  const std::optional<CgroupPlace> group = OwnCgroup();
  uint64_t left = UINT64_MAX;
  if (!group) return left;
  ForEachCgroupUp(group->mountPoint, group->path, [&](const std::string& folder) {
    const uint64_t most = NumberIn(folder + "/memory.max");
    if (most == UINT64_MAX) return;
    const uint64_t current = NumberIn(folder + "/memory.current");
    left = std::min(left, LeftOf(most, current == UINT64_MAX ? 0 : current));
  });
  return left;
}

}  // namespace

uint64_t AvailableMemory() {
  return std::min({RlimitLeft(RLIMIT_AS, "VmSize"), RlimitLeft(RLIMIT_DATA, "VmData"), CgroupLeft(),
                   KilobytesField("/proc/meminfo", "MemAvailable")});
}
