// Building and querying the min/max pyramid.
#include "soundview/WaveSummary.h"

#include <algorithm>
#include <cstring>

#include "render/RenderThreads.h"

namespace {

// Blocks per thread's range: about 2 M frames, so that a short wave stays on one thread.
constexpr uint32_t kBlocksPerRange = 4096;

// Frames covered by one full entry of a level: 512 at level 0, 8192 at level 1, 131072 at level 2.
uint64_t EntryFrames(size_t level) {
  uint64_t frames = WaveSummary::kBlockFrames;
  for (size_t k = 0; k < level; ++k) frames *= WaveSummary::kFanOut;
  return frames;
}

}  // namespace

// m_width is declared before m_bytes and so is already set when the byte count is worked out from
// it. A slot holds two extremes, the minimum first.
WaveSummary::Level::Level(size_t slots, bool narrow)
    : m_width(narrow ? 1 : 2), m_bytes(slots * 2 * m_width) {}

SampleRange WaveSummary::Level::At(size_t slot) const {
  const uint8_t* at = m_bytes.data() + slot * 2 * m_width;
  if (m_width == 1) {
    // The signed cast brings back the sign that the byte storage drops: a stored 128 is -128,
    // which gives -32768.
    return {static_cast<int8_t>(at[0]) * 256, static_cast<int8_t>(at[1]) * 256};
  }
  int16_t extremes[2];
  // Copied rather than read through a cast pointer, since the storage is plain bytes.
  std::memcpy(extremes, at, sizeof(extremes));
  return {extremes[0], extremes[1]};
}

void WaveSummary::Level::Set(size_t slot, const SampleRange& range) {
  uint8_t* at = m_bytes.data() + slot * 2 * m_width;
  if (m_width == 1) {
    // Loses nothing as long as the extremes are multiples of 256, which is why only 8-bit waves
    // may be narrow.
    at[0] = static_cast<uint8_t>(range.minimum / 256);
    at[1] = static_cast<uint8_t>(range.maximum / 256);
    return;
  }
  const int16_t extremes[2] = {static_cast<int16_t>(range.minimum),
                               static_cast<int16_t>(range.maximum)};
  std::memcpy(at, extremes, sizeof(extremes));
}

void WaveSummary::Clear() {
  m_frames = 0;
  m_channels = 0;
  m_levels.clear();
}

// Fills the lowest level from the samples, then each further level from the one below it, so that
// the samples are read only once.
void WaveSummary::Build(const SampleFrames& wave) {
  Clear();
  m_frames = wave.frames;
  m_channels = wave.channels;
  if (wave.frames == 0) return;
  // Rounds up without adding to the frame count first, which could wrap near 2^32. 1000 frames
  // give 2 blocks, the second one partial.
  const uint32_t blocks = wave.frames / kBlockFrames + (wave.frames % kBlockFrames != 0 ? 1 : 0);
  const bool narrow = wave.wave == nullptr && wave.bits == 8;
  Level lowest(static_cast<size_t>(blocks) * m_channels, narrow);
  // The level already has its full size and each block has its own slots, so threads with separate
  // ranges write separate bytes and need no lock.
  ForEachFrameRange(blocks, kBlocksPerRange, [&](uint32_t firstBlock, uint32_t lastBlock) {
    for (uint32_t block = firstBlock; block < lastBlock; ++block) {
      const uint32_t first = block * kBlockFrames;
      // Near 2^32 frames, first + kBlockFrames would wrap.
      const uint32_t last = first + std::min(kBlockFrames, wave.frames - first);
      const ChannelRanges ranges = FrameExtremes(wave, first, last);
      for (int channel = 0; channel < m_channels; ++channel) {
        lowest.Set(static_cast<size_t>(block) * m_channels + channel, ranges[channel]);
      }
    }
  });
  m_levels.push_back(std::move(lowest));
  // Only whole groups of 16 get an entry above: 100 blocks give 6 entries that cover 96 blocks,
  // and the last 4 are found in level 0 alone. A level with fewer than 16 entries per channel is
  // the top one.
  while (m_levels.back().Slots() / m_channels >= kFanOut) {
    // This reference is valid only until the push_back at the end of the pass, which may move the
    // levels, so each pass takes it anew.
    const Level& below = m_levels.back();
    const size_t entries = below.Slots() / m_channels / kFanOut;
    Level level(entries * m_channels, narrow);
    for (size_t entry = 0; entry < entries; ++entry) {
      for (int channel = 0; channel < m_channels; ++channel) {
        SampleRange range = kNoRange;
        for (size_t part = 0; part < kFanOut; ++part) {
          Include(range, below.At((entry * kFanOut + part) * m_channels + channel));
        }
        level.Set(entry * m_channels + channel, range);
      }
    }
    m_levels.push_back(std::move(level));
  }
}

void WaveSummary::Merge(size_t level, int channel, uint64_t first, uint64_t last,
                        SampleRange& range) const {
  const Level& entries = m_levels[level];
  for (uint64_t entry = first; entry < last; ++entry) {
    Include(range, entries.At(entry * m_channels + channel));
  }
}

// Entries [first, last) of level: the whole groups through the level above, the rest here.
void WaveSummary::BlocksRange(size_t level, int channel, uint64_t first, uint64_t last,
                              SampleRange& range) const {
  if (level + 1 < m_levels.size()) {
    // Rounds the start up and the end down to whole groups. For entries 5 to 70, groups 1 to 4 go
    // to the level above, while entries 5 to 15 and 64 to 69 are merged here.
    const uint64_t groupFirst = (first + kFanOut - 1) / kFanOut;
    const uint64_t groupLast = last / kFanOut;
    if (groupFirst < groupLast) {
      Merge(level, channel, first, groupFirst * kFanOut, range);
      Merge(level, channel, groupLast * kFanOut, last, range);
      BlocksRange(level + 1, channel, groupFirst, groupLast, range);
      return;
    }
  }
  Merge(level, channel, first, last, range);
}

// Takes the whole blocks from the pyramid and reads samples only for the partial blocks at the
// ends. Frames 1000 to 3000 use blocks 2, 3 and 4, plus the samples 1000 to 1023 and 2560 to 2999.
SampleRange WaveSummary::Range(const SampleFrames& wave, int channel, uint32_t first,
                               uint32_t last) const {
  last = std::min(last, m_frames);
  if (first >= last || m_levels.empty()) return kNoRange;
  // A channel past the last one reads the last, so that a mono wave answers for the right side
  // too.
  channel = std::min(channel, m_channels - 1);
  const uint64_t blockFirst = (uint64_t{first} + kBlockFrames - 1) / kBlockFrames;
  const uint64_t blockLast = last / kBlockFrames;
  // No whole block inside, as for frames 100 to 600: the samples are read directly.
  if (blockFirst >= blockLast) return FrameExtremes(wave, first, last)[channel];
  SampleRange range =
      FrameExtremes(wave, first, static_cast<uint32_t>(blockFirst * kBlockFrames))[channel];
  Include(range,
          FrameExtremes(wave, static_cast<uint32_t>(blockLast * kBlockFrames), last)[channel]);
  BlocksRange(0, channel, blockFirst, blockLast, range);
  return range;
}

std::vector<SampleRange> WaveSummary::Columns(const SampleFrames& wave, int columns) const {
  return Columns(wave, 0, m_frames, columns);
}

std::vector<SampleRange> WaveSummary::Columns(const SampleFrames& wave, uint64_t first,
                                              uint64_t last, int columns) const {
  std::vector<SampleRange> ranges(static_cast<size_t>(std::max(columns, 0)) * m_channels, kNoRange);
  if (columns <= 0 || m_levels.empty() || first >= last) return ranges;
  const uint64_t span = last - first;
  const uint64_t columnFrames = span / static_cast<uint64_t>(columns);
  if (columnFrames >= 2 * uint64_t{kBlockFrames}) {
    size_t coarsest = 0;
    // Goes up while two entries of the next level still fit in a column. At 20000 frames a column,
    // level 1 fits (16384) and level 2 does not.
    while (coarsest + 1 < m_levels.size() && 2 * EntryFrames(coarsest + 1) <= columnFrames) {
      ++coarsest;
    }
    SweepColumns(coarsest, first, last, columns, ranges);
    return ranges;
  }
  for (int column = 0; column < columns; ++column) {
    const uint64_t from = first + span * static_cast<uint64_t>(column) / columns;
    if (from >= m_frames) break;
    // At least one frame wide, so that columns narrower than a frame repeat the frame under them
    // instead of staying empty.
    const uint64_t to = std::min<uint64_t>(
        m_frames, std::max(first + span * static_cast<uint64_t>(column + 1) / columns, from + 1));
    for (int channel = 0; channel < m_channels; ++channel) {
      ranges[static_cast<size_t>(column) * m_channels + channel] =
          Range(wave, channel, static_cast<uint32_t>(from), static_cast<uint32_t>(to));
    }
  }
  return ranges;
}

// The coarsest level's whole entries, then the frames after them from the levels below (level
// 0 reaches the end); only the entries whose middle lies in [first, last) are read.
void WaveSummary::SweepColumns(size_t coarsest, uint64_t first, uint64_t last, int columns,
                               std::vector<SampleRange>& ranges) const {
  const uint64_t span = last - first;
  uint64_t covered = 0;
  for (size_t level = coarsest + 1; level-- > 0;) {
    const uint64_t entryFrames = EntryFrames(level);
    const Level& entries = m_levels[level];
    const uint64_t count = entries.Slots() / m_channels;
    // Starts where the coarser level ended, so that no frame is counted at two levels. That end is
    // a multiple of this level's entry size too, so the division hits an entry boundary.
    for (uint64_t entry = std::max(covered, first) / entryFrames;
         entry < count && entry * entryFrames < last; ++entry) {
      const uint64_t start = entry * entryFrames;
      // The last block may be partial, so its middle is taken from the frames it really has.
      const uint64_t middle = (start + std::min<uint64_t>(start + entryFrames, m_frames)) / 2;
      if (middle < first) continue;
      if (middle >= last) break;
      // The middle lies in [first, last), so the column is always below columns.
      const uint64_t column = (middle - first) * static_cast<uint64_t>(columns) / span;
      for (int channel = 0; channel < m_channels; ++channel) {
        Include(ranges[column * m_channels + channel], entries.At(entry * m_channels + channel));
      }
    }
    covered = count * entryFrames;
  }
}

size_t WaveSummary::MemoryBytes() const {
  size_t bytes = 0;
  for (const Level& level : m_levels) bytes += level.MemoryBytes();
  return bytes;
}
