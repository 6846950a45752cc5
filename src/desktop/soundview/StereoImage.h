// What the goniometer, the correlation meter and the peak meters show of a stretch of a
// stereo wave: where its frames fall on the rotated L/R plane, how alike the two sides are,
// and how loud each side peaks.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "soundview/SampleFrames.h"

class StereoImage {
 public:
  // Cells per side of the density grid the goniometer draws.
  static constexpr int kGrid = 128;

  // Adds frames [first, last) of wave (channel 0 left, 1 right).
  void Add(const SampleFrames& wave, uint32_t first, uint32_t last);
  void Merge(const StereoImage& other);

  // The whole wave, spread over the render threads; a long wave through kRuns runs of
  // kRunFrames consecutive frames spread evenly over it, so that the cost stays bounded.
  static constexpr uint32_t kRuns = 4096;
  static constexpr uint32_t kRunFrames = 256;
  static StereoImage Of(const SampleFrames& wave);

  // The frames looked at.
  uint64_t Frames() const { return m_frames; }
  // +1 for identical sides, -1 for opposite ones; none while a side is silent.
  std::optional<double> Correlation() const;
  // The largest magnitude of channel, 0 to 32768.
  int32_t Peak(int channel) const { return m_peak[channel]; }
  // Frames in the cell: column 0 is far left (right side negative), row 0 the top
  // (both sides positive).
  uint32_t Density(int column, int row) const { return m_density[row * kGrid + column]; }
  uint32_t MaxDensity() const;

 private:
  uint64_t m_frames = 0;
  int64_t m_sumLeftLeft = 0;
  int64_t m_sumRightRight = 0;
  int64_t m_sumLeftRight = 0;
  std::array<int32_t, 2> m_peak{0, 0};
  std::array<uint32_t, kGrid * kGrid> m_density{};
};

// A peak as dBFS (0 for full scale); none for silence.
std::optional<double> PeakDbfs(int32_t peak);
