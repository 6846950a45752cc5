// Reading extremes fast: the packed formats through fixed-width lanes, the others per sample.
#include "soundview/FrameExtremes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <type_traits>

namespace {

// Finds the lowest and highest sample of each channel over a run of frames, on the 16-bit scale.
// FrameExtremes clips the run to the wave and picks the route: plain 8- and 16-bit data goes
// through PackedExtremes, which keeps running extremes in vectors and folds them by channel at the
// end, and the rest through ScanRange, one sample at a time. PackedExtremes copies stored bytes
// straight into native integers, which is why the byte order is checked here.
static_assert(std::endian::native == std::endian::little, "WAVE samples are little-endian");

template <class Lane>
int32_t OnScale(Lane value) {
  // Unsigned 8-bit samples rest at 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512, the
  // same as SampleFrames::Sample gives. The mapping keeps order, so lanes can be compared before
  // it is applied.
  if constexpr (std::is_same_v<Lane, uint8_t>) {
    return (static_cast<int32_t>(value) - 128) * 256;
  } else {
    return value;
  }
}

template <class Lane>
void IncludeValue(ChannelRanges& ranges, size_t channel, Lane low, Lane high) {
  Include(ranges[channel], SampleRange{OnScale(low), OnScale(high)});
}

// Lane i of every vector takes values i, i + kLanes, ...; an even lane count keeps each lane
// on one channel, since the run starts at a frame. Four vectors a step keep the loads going.
template <class Lane>
ChannelRanges PackedExtremes(const uint8_t* bytes, size_t values, int channels) {
  typedef Lane Vector __attribute__((vector_size(16)));
  constexpr size_t kLanes = sizeof(Vector) / sizeof(Lane);
  constexpr size_t kStep = 4 * kLanes;
  Vector lowest[4];
  Vector highest[4];
  for (size_t k = 0; k < 4; ++k) {
    for (size_t lane = 0; lane < kLanes; ++lane) {
      // Each lane starts at the opposite limit, so the first chunk replaces it whatever it holds.
      lowest[k][lane] = std::numeric_limits<Lane>::max();
      highest[k][lane] = std::numeric_limits<Lane>::min();
    }
  }
  size_t at = 0;
  // Whole steps only. For 16-bit samples a step is 32 values, so a run of 70 takes two steps and
  // leaves 6 to the last loop.
  for (; at + kStep <= values; at += kStep) {
#pragma GCC unroll 4
    for (size_t k = 0; k < 4; ++k) {
      Vector chunk;
      // The run may start at an address not aligned for a vector, which memcpy allows.
      std::memcpy(&chunk, bytes + (at + k * kLanes) * sizeof(Lane), sizeof(chunk));
      lowest[k] = chunk < lowest[k] ? chunk : lowest[k];
      highest[k] = chunk > highest[k] ? chunk : highest[k];
    }
  }
  ChannelRanges ranges{kNoRange, kNoRange};
  const size_t channelMask = channels == 2 ? 1 : 0;
  // Without a whole step the vectors hold only their starting limits, not samples, so they are
  // left out.
  if (at > 0) {
    for (size_t k = 1; k < 4; ++k) {
      lowest[0] = lowest[k] < lowest[0] ? lowest[k] : lowest[0];
      highest[0] = highest[k] > highest[0] ? highest[k] : highest[0];
    }
    for (size_t lane = 0; lane < kLanes; ++lane) {
      IncludeValue(ranges, lane & channelMask, lowest[0][lane], highest[0][lane]);
    }
  }
  for (; at < values; ++at) {
    Lane value;
    std::memcpy(&value, bytes + at * sizeof(Lane), sizeof(value));
    // The index counts from the start of a frame, so in stereo its lowest bit is the channel; the
    // mono mask makes it 0.
    IncludeValue(ranges, at & channelMask, value, value);
  }
  return ranges;
}

}  // namespace

ChannelRanges FrameExtremes(const SampleFrames& wave, uint32_t first, uint32_t last) {
  last = std::min(last, wave.frames);
  if (first >= last) return {kNoRange, kNoRange};
  ChannelRanges ranges{kNoRange, kNoRange};
  const size_t channels = static_cast<size_t>(wave.channels);
  if (wave.wave == nullptr && (wave.bits == 8 || wave.bits == 16)) {
    const size_t values = (last - first) * channels;
    const uint8_t* bytes = wave.data + size_t{first} * channels * (wave.bits / 8);
    ranges = wave.bits == 8 ? PackedExtremes<uint8_t>(bytes, values, wave.channels)
                            : PackedExtremes<int16_t>(bytes, values, wave.channels);
  } else {
    for (size_t channel = 0; channel < channels; ++channel) {
      ranges[channel] = ScanRange(wave, static_cast<int>(channel), first, last);
    }
  }
  // The routes above fill only the first range of a mono wave.
  if (channels == 1) ranges[1] = ranges[0];
  return ranges;
}

SampleRange ScanRange(const SampleFrames& wave, int channel, uint32_t first, uint32_t last) {
  SampleRange range = kNoRange;
  last = std::min(last, wave.frames);
  for (uint32_t frame = first; frame < last; ++frame) {
    const int32_t sample = wave.Sample(frame, channel);
    range.minimum = std::min(range.minimum, sample);
    range.maximum = std::max(range.maximum, sample);
  }
  return range;
}
