// The extremes of each channel over a run of frames: straight from the bytes for the packed
// 8- and 16-bit formats, in lanes wide enough for vector min/max, and sample by sample for the
// rest.
#pragma once

#include <array>
#include <climits>
#include <cstdint>

#include "soundview/SampleFrames.h"

struct SampleRange {
  int32_t minimum;
  int32_t maximum;
  bool Empty() const { return minimum > maximum; }
};

inline constexpr SampleRange kNoRange{INT32_MAX, INT32_MIN};

// Left and right; a mono wave's one channel stands in both.
using ChannelRanges = std::array<SampleRange, 2>;

// Frames [first, last) of wave, on the 16-bit scale; empty ranges when there are none.
ChannelRanges FrameExtremes(const SampleFrames& wave, uint32_t first, uint32_t last);

// The extremes of channel over frames [first, last), read one sample at a time.
SampleRange ScanRange(const SampleFrames& wave, int channel, uint32_t first, uint32_t last);

template <class Part>
void Include(SampleRange& range, const Part& part) {
  if (part.minimum < range.minimum) range.minimum = part.minimum;
  if (part.maximum > range.maximum) range.maximum = part.maximum;
}
