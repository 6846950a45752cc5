// The wrap record's blocks.
#include "audio/WrapRecord.h"

#include <algorithm>
#include <atomic>
#include <numeric>

// Counts wrapped samples in blocks of 4096 frames. Cover or CoverWindow must size the blocks
// before Add runs, since resizing the vector is not atomic as the counting is.
void WrapRecord::Clear() { std::fill(m_blocks.begin(), m_blocks.end(), 0); }

void WrapRecord::Cover(uint32_t frames) {
  if (m_firstBlock != 0) {
    m_blocks.clear();
    m_firstBlock = 0;
  }
  const size_t blocks = (uint64_t{frames} + kBlockFrames - 1) / kBlockFrames;
  if (m_blocks.size() < blocks) m_blocks.resize(blocks, 0);
}

void WrapRecord::CoverWindow(uint32_t first, uint32_t frames) {
  m_firstBlock = first / kBlockFrames;
  const uint64_t end = (uint64_t{first} + frames + kBlockFrames - 1) / kBlockFrames;
  m_blocks.assign(static_cast<size_t>(end - m_firstBlock), 0);
}

void WrapRecord::Add(uint32_t frame, uint32_t count) {
  // CoverWindow(5000, 4000) leaves blocks 1 and 2, frames 4096 to 12287; counts outside them are
  // dropped. The subtraction wraps for earlier frames, hence the separate comparison.
  const size_t block = frame / kBlockFrames - m_firstBlock;
  if (count == 0 || frame / kBlockFrames < m_firstBlock || block >= m_blocks.size()) return;
  std::atomic_ref<uint32_t>(m_blocks[block]).fetch_add(count, std::memory_order_relaxed);
}

uint64_t WrapRecord::Total() const {
  return std::accumulate(m_blocks.begin(), m_blocks.end(), uint64_t{0});
}
