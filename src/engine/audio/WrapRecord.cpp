// The wrap record's blocks.
#include "audio/WrapRecord.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <numeric>

// Keeps wrap counts in a row of blocks that slides along with the rendered window. Cover shifts
// and grows the row before a render, Add then counts into it from its threads, and Total sums it.
// Cover may move the memory, so it must not overlap with Add.
void WrapRecord::Clear() {
  std::fill(m_blocks.begin(), m_blocks.end(), 0);
  m_cleared = true;
}

void WrapRecord::Cover(uint32_t first, uint32_t frames) {
  const uint32_t firstBlock = first / kBlockFrames;
  // Blocks touched, the end rounded up: frames 5000 to 8999 give 3 - 1 = 2, blocks 1 and 2.
  const auto blocks = static_cast<size_t>(
      (uint64_t{first} + frames + kBlockFrames - 1) / kBlockFrames - firstBlock);
  if (m_cleared) {
    m_cleared = false;
  } else if (firstBlock > m_firstBlock) {
    const size_t passed = std::min<size_t>(m_blocks.size(), firstBlock - m_firstBlock);
    m_blocks.erase(m_blocks.begin(), m_blocks.begin() + static_cast<ptrdiff_t>(passed));
  } else if (firstBlock < m_firstBlock) {
    m_blocks.insert(m_blocks.begin(), m_firstBlock - firstBlock, 0);
  }
  m_firstBlock = firstBlock;
  if (m_blocks.size() < blocks) m_blocks.resize(blocks, 0);
}

void WrapRecord::Add(uint32_t frame, uint32_t count) {
  const size_t block = frame / kBlockFrames - m_firstBlock;
  // A frame before the first block makes the subtraction above wrap, hence its own test.
  if (count == 0 || frame / kBlockFrames < m_firstBlock || block >= m_blocks.size()) return;
  std::atomic_ref<uint32_t>(m_blocks[block]).fetch_add(count, std::memory_order_relaxed);
}

uint64_t WrapRecord::Total() const {
  return std::accumulate(m_blocks.begin(), m_blocks.end(), uint64_t{0});
}
