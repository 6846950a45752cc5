// The wrap record's blocks.
#include "audio/WrapRecord.h"

#include <algorithm>
#include <atomic>
#include <numeric>

void WrapRecord::Clear() { std::fill(m_blocks.begin(), m_blocks.end(), 0); }

void WrapRecord::Cover(uint32_t frames) {
  const size_t blocks = (uint64_t{frames} + kBlockFrames - 1) / kBlockFrames;
  if (m_blocks.size() < blocks) m_blocks.resize(blocks, 0);
}

void WrapRecord::Add(uint32_t frame, uint32_t count) {
  const size_t block = frame / kBlockFrames;
  if (count == 0 || block >= m_blocks.size()) return;
  std::atomic_ref<uint32_t>(m_blocks[block]).fetch_add(count, std::memory_order_relaxed);
}

uint64_t WrapRecord::Total() const {
  return std::accumulate(m_blocks.begin(), m_blocks.end(), uint64_t{0});
}
