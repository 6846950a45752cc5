// The echo input: the source folded to mono and scaled by the input level, as every tap reads
// it, filled a run of frames at a time.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "echo/BlockKernels.h"
#include "echo/Tile.h"

// The layout of a source the block kernels read; none for any other.
template <class Source>
constexpr std::optional<PackedLayout> BlockSourceLayout() {
  if constexpr (requires { typename Source::Codec; }) {
    return LayoutOfCodec<typename Source::Codec>(Source::kChannels);
  }
  return std::nullopt;
}

// The echo input of `count` consecutive source frames from `start` (counted modulo 2^32, as
// the frame index i − d is): the source folded to mono and scaled, 0 outside the source and
// from frame `end` on, which no frame rendered reads.
template <class Source, class In>
void FillEchoInput(const Source& source, double a, uint32_t start, uint32_t count, In* input,
                   uint32_t end) {
  const uint32_t frames = std::min(source.Frames(), end);
  const bool inRange = std::fabs(a) <= LargestPlainInputGain(source.FullScale());
  for (uint32_t j = 0; j < count;) {
    const uint32_t frame = start + j;
    if (frame >= frames) {
      // Silence up to the end of the run or to where the index wraps round to frame 0.
      const auto run =
          static_cast<uint32_t>(std::min<uint64_t>(count - j, (uint64_t{1} << 32) - frame));
      std::fill_n(input + j, run, 0);
      j += run;
      continue;
    }
    const uint32_t run = std::min(count - j, frames - frame);
    In* out = input + j;
    constexpr std::optional<PackedLayout> layout = BlockSourceLayout<Source>();
    if constexpr (layout && std::is_same_v<In, double>) {
      if (inRange) {
        const uint32_t blocked = run / kBlockFrames * kBlockFrames;
        for (uint32_t k = 0; k < blocked; k += kBlockFrames) {
          EchoInputBlock(source.FramesAt(frame + k, kBlockFrames), *layout, a, out + k);
        }
        for (uint32_t k = blocked; k < run; ++k) {
          out[k] = Product<true>(MonoInside(source, frame + k), a);
        }
        j += run;
        continue;
      }
    }
    if (inRange) {
      for (uint32_t k = 0; k < run; ++k) out[k] = Product<true>(MonoInside(source, frame + k), a);
    } else {
      for (uint32_t k = 0; k < run; ++k) out[k] = Product<false>(MonoInside(source, frame + k), a);
    }
    j += run;
  }
}
