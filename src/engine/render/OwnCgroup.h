// Where this process's cgroup v2 group lies, and the walk from a group up through its ancestors,
// whose limits bind it as well.
#pragma once

#include <functional>
#include <optional>
#include <string>

struct CgroupPlace {
  std::string mountPoint;  // the cgroup v2 hierarchy's mount point
  std::string path;        // the group below it, starting with /
};

// From /proc/self/mountinfo and /proc/self/cgroup; nothing without a cgroup v2 hierarchy.
std::optional<CgroupPlace> OwnCgroup();

// Calls visit with the folder of the group at path and of each ancestor below the mount point,
// the group itself first.
void ForEachCgroupUp(const std::string& mountPoint, const std::string& path,
                     const std::function<void(const std::string& folder)>& visit);
