// Accumulating the stereo picture of a stretch of frames.
#include "soundview/StereoImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>

#include "render/RenderThreads.h"

namespace {

// Mono lies on the vertical axis: across is how the sides differ, up is what they share.
int Cell(int32_t value) {
  return std::clamp((value + 32768) * StereoImage::kGrid / 65536, 0, StereoImage::kGrid - 1);
}

}  // namespace

void StereoImage::Add(const SampleFrames& wave, uint32_t first, uint32_t last) {
  last = std::min(last, wave.frames);
  for (uint32_t frame = first; frame < last; ++frame) {
    const int32_t left = wave.Sample(frame, 0);
    const int32_t right = wave.Sample(frame, 1);
    m_sumLeftLeft += int64_t{left} * left;
    m_sumRightRight += int64_t{right} * right;
    m_sumLeftRight += int64_t{left} * right;
    m_peak[0] = std::max(m_peak[0], std::abs(left));
    m_peak[1] = std::max(m_peak[1], std::abs(right));
    const int column = Cell((right - left) / 2);
    const int row = kGrid - 1 - Cell((left + right) / 2);
    ++m_density[row * kGrid + column];
  }
  if (last > first) m_frames += last - first;
}

void StereoImage::Merge(const StereoImage& other) {
  m_frames += other.m_frames;
  m_sumLeftLeft += other.m_sumLeftLeft;
  m_sumRightRight += other.m_sumRightRight;
  m_sumLeftRight += other.m_sumLeftRight;
  for (int channel = 0; channel < 2; ++channel) {
    m_peak[channel] = std::max(m_peak[channel], other.m_peak[channel]);
  }
  for (size_t cell = 0; cell < m_density.size(); ++cell) m_density[cell] += other.m_density[cell];
}

StereoImage StereoImage::Of(const SampleFrames& wave) {
  StereoImage whole;
  std::mutex mutex;
  const auto merge = [&](const StereoImage& part) {
    const std::lock_guard lock(mutex);
    whole.Merge(part);
  };
  if (wave.frames <= uint64_t{kRuns} * kRunFrames) {
    ForEachFrameRange(wave.frames, kRenderRangeFrames, [&](uint32_t first, uint32_t last) {
      StereoImage part;
      part.Add(wave, first, last);
      merge(part);
    });
    return whole;
  }
  // Runs rather than single frames: each draws a stretch of the curve, where single frames of
  // a steady tone could all fall on the same phase.
  const uint64_t lastStart = wave.frames - kRunFrames;
  // A few ranges: waking many threads costs more than the sample takes on a busy machine.
  ForEachFrameRange(kRuns, kRuns / 4, [&](uint32_t firstRun, uint32_t lastRun) {
    StereoImage part;
    for (uint32_t run = firstRun; run < lastRun; ++run) {
      const auto start = static_cast<uint32_t>(lastStart * run / (kRuns - 1));
      part.Add(wave, start, start + kRunFrames);
    }
    merge(part);
  });
  return whole;
}

std::optional<double> StereoImage::Correlation() const {
  if (m_sumLeftLeft == 0 || m_sumRightRight == 0) return std::nullopt;
  return static_cast<double>(m_sumLeftRight) /
         std::sqrt(static_cast<double>(m_sumLeftLeft) * static_cast<double>(m_sumRightRight));
}

uint32_t StereoImage::MaxDensity() const {
  return *std::max_element(m_density.begin(), m_density.end());
}

std::optional<double> PeakDbfs(int32_t peak) {
  if (peak <= 0) return std::nullopt;
  return 20.0 * std::log10(static_cast<double>(peak) / 32768.0);
}
