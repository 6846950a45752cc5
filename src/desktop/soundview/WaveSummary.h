// A min/max pyramid of a wave's channels: a view of any width finds each column's extremes
// from a few entries instead of reading every sample again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "soundview/FrameExtremes.h"
#include "soundview/SampleFrames.h"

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
  // The extremes of every channel in each of columns equal stretches of the wave, as
  // [column * Channels() + channel]. A stretch of at least two blocks is read from the coarsest
  // level whose entries fit in it twice, each entry going to the column that holds its middle
  // (so a peak strays at most a quarter column); shorter stretches are read exactly.
  std::vector<SampleRange> Columns(const SampleFrames& wave, int columns) const;
  // The same for frames [first, last), which may reach past the wave's end (those columns stay
  // empty); a column narrower than a frame holds the frame under it.
  std::vector<SampleRange> Columns(const SampleFrames& wave, uint64_t first, uint64_t last,
                                   int columns) const;
  size_t MemoryBytes() const;

 private:
  void Merge(size_t level, int channel, uint64_t first, uint64_t last, SampleRange& range) const;
  void BlocksRange(size_t level, int channel, uint64_t first, uint64_t last,
                   SampleRange& range) const;
  void SweepColumns(size_t coarsest, uint64_t first, uint64_t last, int columns,
                    std::vector<SampleRange>& ranges) const;

  // A level's entries as [entry * channels + channel], each holding at least one sample: a
  // byte per extreme for 8-bit waves (whose samples are multiples of 256 on the 16-bit scale),
  // two bytes for the others.
  class Level {
   public:
    Level(size_t slots, bool narrow);
    size_t Slots() const { return m_bytes.size() / (2 * m_width); }
    SampleRange At(size_t slot) const;
    void Set(size_t slot, const SampleRange& range);
    size_t MemoryBytes() const { return m_bytes.capacity(); }

   private:
    size_t m_width;
    std::vector<uint8_t> m_bytes;
  };

  uint32_t m_frames = 0;
  int m_channels = 0;
  std::vector<Level> m_levels;
};
