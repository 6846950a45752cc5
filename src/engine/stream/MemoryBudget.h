// How much more memory this process may take before something stops it: its own limits, its
// control group's and what the machine has free.
#pragma once

#include <cstdint>

// The bytes this process may still obtain: the least of what RLIMIT_AS and RLIMIT_DATA leave,
// what its cgroup's memory.max leaves and the machine's MemAvailable.
uint64_t AvailableMemory();
