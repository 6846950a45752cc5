// Reading the process's memory limits from getrlimit and /proc and /sys.
#include "stream/MemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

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

// What memory.max leaves to the unified hierarchy's group of this process ("max" reads as no
// number: no limit).
uint64_t CgroupLeft() {
  std::ifstream groups("/proc/self/cgroup");
  std::string line;
  while (std::getline(groups, line)) {
    if (line.rfind("0::", 0) != 0) continue;
    const std::string folder = "/sys/fs/cgroup" + line.substr(3);
    const uint64_t most = NumberIn(folder + "/memory.max");
    if (most == UINT64_MAX) return UINT64_MAX;
    const uint64_t current = NumberIn(folder + "/memory.current");
    return LeftOf(most, current == UINT64_MAX ? 0 : current);
  }
  return UINT64_MAX;
}

}  // namespace

uint64_t AvailableMemory() {
  return std::min({RlimitLeft(RLIMIT_AS, "VmSize"), RlimitLeft(RLIMIT_DATA, "VmData"), CgroupLeft(),
                   KilobytesField("/proc/meminfo", "MemAvailable")});
}
