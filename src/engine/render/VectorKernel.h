// Kernels built for the widest vectors the processor has, chosen when the program starts, and
// the walk that hands them whole blocks of frames.
#pragma once

#include <algorithm>
#include <cstdint>

// Every variant performs the same IEEE operations on each element, so all give the same bytes.
#define ORBELLE_VECTOR_CLONES [[gnu::target_clones("avx512f", "avx2", "default")]]

// Frames a block kernel covers: a fixed count lets the compiler vectorize without a tail.
inline constexpr uint32_t kBlockFrames = 64;

// Covers [first, last): block(frame) for consecutive whole blocks inside [low, high), each
// named by its first frame, and plain(from, to) for the frames before and after them.
template <class Plain, class Block>
void ForEachBlock(uint32_t first, uint32_t last, uint32_t low, uint32_t high, Plain&& plain,
                  Block&& block) {
  const uint32_t start = std::clamp(low, first, last);
  const uint32_t end = std::max(start, std::min(last, high));
  const uint32_t blocks = (end - start) / kBlockFrames;
  plain(first, start);
  for (uint32_t b = 0; b < blocks; ++b) block(start + b * kBlockFrames);
  plain(start + blocks * kBlockFrames, last);
}
