// orbelle-render's streaming run (file in, file out) against its in-memory run (the same file
// as standard input), another build's file run if asked, and reading + writing + fsyncing the
// same bytes through a small buffer; throughput and each run's peak resident memory, on
// sources of any length written to a temporary file for the run and deleted after it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct StreamSource {
  std::string name;  // as asked: "1m", "1h", "10h@96000/24", "10m.flac"
  uint64_t seconds = 0;
  uint32_t rate = 44100;
  int bits = 16;
  // "flac" or "mp3": the WAV source encoded by the flac or lame program; "" for WAV itself.
  std::string encoding;
};

// "N" + s, m or h, then optionally "@RATE/BITS", then optionally ".flac" or ".mp3": stereo WAV at
// 44.1 kHz and 16 bits unless told.
std::optional<StreamSource> ParseStreamSource(const std::string& text);

struct StreamBenchOptions {
  std::filesystem::path render;
  std::filesystem::path before;  // another orbelle-render whose file run to time beside it
  std::filesystem::path folder;
  std::vector<bool> pinnedToOneCore;
  std::vector<StreamSource> sources;
  int rounds = 3;
  std::vector<std::string> words;  // only cases whose name contains one of them
};

// False when a run failed or a source could not be written.
bool BenchStreaming(const StreamBenchOptions& options);
