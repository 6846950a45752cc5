// Whole-process timings: orbelle-render from start to its result on the disk, before and after
// a change, against the floor of its bytes (read the source, write the result, fsync), a memcpy
// of the result and the nearest SoX or FFmpeg effect; on one core and on every core the
// process may use; medians of paired rounds.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CWaveBuffer;

struct ProcessBenchOptions {
  std::filesystem::path render;  // the orbelle-render to time ("after")
  std::filesystem::path before;  // another one to time beside it, or empty
  std::filesystem::path folder;  // where the sources and results go
  std::vector<bool> pinnedToOneCore;
  std::vector<int> minutes;  // source lengths, multiples of ten
  int rounds = 3;
  bool peers = true;
  std::vector<std::string> words;  // only cases whose name contains one of them
};

// source is the ten-minute 16-bit stereo source; longer sources repeat it. False when a run
// failed.
bool BenchProcesses(const ProcessBenchOptions& options, const CWaveBuffer& source);
