// A min/max pyramid of a wave's channels: a view of any width finds each column's extremes
// from a few entries instead of reading every sample again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "soundview/SampleFrames.h"

struct SampleRange {
  int32_t minimum;
  int32_t maximum;
  bool Empty() const { return minimum > maximum; }
};

class WaveSummary {
 public:
  // Frames per entry of the lowest level, and entries per entry of the next: small enough
  // for short waves, large enough that the pyramid stays under 1 % of 8-bit stereo.
  static constexpr uint32_t kBlockFrames = 512;
  static constexpr uint32_t kFanOut = 16;

  // Reads every sample of wave once, spread over the render threads.
  void Build(const SampleFrames& wave);
  void Clear();

  uint32_t Frames() const { return m_frames; }
  int Channels() const { return m_channels; }
  // The extremes of channel (0 left) over frames [first, last); wave must be the one built
  // from, for the partial blocks at either end.
  SampleRange Range(const SampleFrames& wave, int channel, uint32_t first, uint32_t last) const;
  size_t MemoryBytes() const;

 private:
  void Merge(size_t level, int channel, uint64_t first, uint64_t last, SampleRange& range) const;
  void BlocksRange(size_t level, int channel, uint64_t first, uint64_t last,
                   SampleRange& range) const;

  // Every entry holds at least one sample, and samples are in the 16-bit scale.
  struct StoredRange {
    int16_t minimum;
    int16_t maximum;
  };

  uint32_t m_frames = 0;
  int m_channels = 0;
  // levels[k][entry * channels + channel]
  std::vector<std::vector<StoredRange>> m_levels;
};

// The extremes of channel over frames [first, last), read sample by sample.
SampleRange ScanRange(const SampleFrames& wave, int channel, uint32_t first, uint32_t last);
