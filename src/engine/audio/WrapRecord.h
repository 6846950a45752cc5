// Where the values a wave was given lay outside the 16-bit range, so that its samples hold them
// wrapped: a count for each block of frames, kept cheaply while a render writes.
#pragma once

#include <cstdint>
#include <vector>

// A value that a sample stores wrapped (in 16 bits its low 16 bits, in 8 bits its high byte
// of them), because it lies outside -32768..32767.
inline bool WrapsOnStore(int32_t value) { return static_cast<uint32_t>(value) + 32768u > 65535u; }

// The same for the 24-bit scale of the wider integer slots.
inline bool WrapsOnWideStore(int32_t value) {
  return static_cast<uint32_t>(value) + 0x800000u > 0xFFFFFFu;
}

// The rule of a scale of kScaleBits (16 or 24) bits.
template <int kScaleBits>
bool WrapsOnScale(int32_t value) {
  static_assert(kScaleBits == 16 || kScaleBits == 24);
  return kScaleBits == 16 ? WrapsOnStore(value) : WrapsOnWideStore(value);
}

class WrapRecord {
 public:
  // Positions are kept to this many frames: fine enough to mark a wave's view, and a long wave
  // needs only a few kilobytes for them.
  static constexpr uint32_t kBlockFrames = 4096;

  // Every count back to 0; the next Cover places the blocks at its own first frame, in the
  // memory already held where that is enough, so a render that goes back (a restarted stream)
  // takes none.
  void Clear();
  // Makes room for frames [first, first + frames), keeping every count but those of the blocks
  // before first: a window of a long wave needs no blocks for the frames before it. Throws
  // std::bad_alloc when the memory cannot be obtained.
  void Cover(uint32_t first, uint32_t frames);
  // Counts wrapped values stored into frame; safe from several threads at once.
  void Add(uint32_t frame, uint32_t count);

  uint64_t Total() const;
  // The count of each block, block b holding frames [(FirstBlock() + b) × kBlockFrames,
  // (FirstBlock() + b + 1) × kBlockFrames).
  const std::vector<uint32_t>& Blocks() const { return m_blocks; }
  uint32_t FirstBlock() const { return m_firstBlock; }

 private:
  std::vector<uint32_t> m_blocks;
  uint32_t m_firstBlock = 0;
  bool m_cleared = false;
};
