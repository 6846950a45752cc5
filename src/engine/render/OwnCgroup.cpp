// Where this process's cgroup v2 group lies, and the walk from a group up through its ancestors.
#include "render/OwnCgroup.h"

#include <fstream>
#include <sstream>

namespace {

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

}  // namespace

std::optional<CgroupPlace> OwnCgroup() {
  CgroupPlace place;
  std::string root;
  if (!FindCgroup2Mount(place.mountPoint, root) || !FindOwnCgroup(root, place.path)) {
    return std::nullopt;
  }
  return place;
}

void ForEachCgroupUp(const std::string& mountPoint, const std::string& path,
                     const std::function<void(const std::string& folder)>& visit) {
  std::string group = path;
  while (!group.empty() && group != "/") {
    visit(mountPoint + group);
    // The parent: "/a/b" -> "/a", "/a" -> "/".
    const size_t slash = group.rfind('/');
    group.erase(slash == 0 ? 1 : slash);
  }
}
