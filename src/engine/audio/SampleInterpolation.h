// Reading a wave between its frames: one rule for CWaveBuffer::GetSampleAt and the render
// steps' own sources.
#pragma once

#include <cstdint>

#include "audio/Truncate.h"

// Linear interpolation from frame trunc(position) toward the next frame; sample(frame) gives
// a frame's sample and frames outside 0..2^32 − 1 are silence. The frame is found in 64 bits:
// a wave may have more frames than an int32 counts.
template <class SampleOf>
[[gnu::always_inline]] inline int32_t InterpolatedSample(double position, SampleOf&& sample) {
  const int64_t n = TruncateToInt64(position);
  const double t = position - static_cast<double>(n);
  const auto sampleOrSilence = [&](int64_t frame) __attribute__((always_inline)) {
    return frame >= 0 && frame <= UINT32_MAX ? sample(static_cast<uint32_t>(frame)) : 0;
  };
  const int32_t s0 = sampleOrSilence(n);
  const int32_t s1 = sampleOrSilence(n + 1);
  return s0 + TruncateToInt32((s1 - s0) * t);
}
