// How many cores this process may use, from its CPU affinity and its cgroup CPU quota.
#pragma once

#include <string>

// The cores this process may run on: its CPU affinity, cut down to the CPU time its cgroup
// quota grants (a quota of 1.5 cores gives 2), at least 1; read once per process (a forked
// child reads them again). Batch work splits these between files.
unsigned UsableCores();

// The cores a cgroup v2 cpu.max text grants ("max 100000", "150000 100000"), rounded up;
// 0 when it sets no limit or cannot be read.
unsigned QuotaCores(const std::string& cpuMax);

// The tightest quota in the cgroup at path (as /proc/self/cgroup names it, starting with /)
// and its ancestors below the cgroup v2 mount point; 0 when none sets a limit.
unsigned CgroupQuotaCores(const std::string& mountPoint, const std::string& path);
