// The load averages from /proc/loadavg.
#include "LoadAverage.h"

#include <cstdio>

// Scans all three averages at once; a partial match resets them together, so no mixed result is
// returned.
LoadAverages LoadAverage() {
  LoadAverages load;
  std::FILE* file = std::fopen("/proc/loadavg", "r");
  if (file == nullptr) return load;
  if (std::fscanf(file, "%lf %lf %lf", &load.one, &load.five, &load.fifteen) != 3) load = {};
  std::fclose(file);
  return load;
}
