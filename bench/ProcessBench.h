// Whole-process timings: orbelle-render from start to exit on a WAV file, against the floor of
// its bytes (read the source, write the result, fsync) and the nearest SoX or FFmpeg effect,
// on one core and on every core the process may use.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

class CWaveBuffer;

struct ProcessBenchOptions {
  std::filesystem::path render;  // the orbelle-render to time
  std::filesystem::path folder;  // where the sources and results go
  std::vector<bool> pinnedToOneCore;
  std::vector<int> minutes;  // source lengths
  bool peers = true;
  std::vector<std::string> words;  // only cases whose name contains one of them
};

// source is the ten-minute 16-bit stereo source; longer sources repeat it.
void BenchProcesses(const ProcessBenchOptions& options, const CWaveBuffer& source);
