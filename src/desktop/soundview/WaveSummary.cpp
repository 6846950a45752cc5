// Building and querying the min/max pyramid.
#include "soundview/WaveSummary.h"

#include <algorithm>

#include "render/RenderThreads.h"

namespace {

constexpr SampleRange kNoRange{INT32_MAX, INT32_MIN};

template <class Part>
void Include(SampleRange& range, const Part& part) {
  range.minimum = std::min<int32_t>(range.minimum, part.minimum);
  range.maximum = std::max<int32_t>(range.maximum, part.maximum);
}

// Blocks per thread's range: about 2 M frames, so that a short wave stays on one thread.
constexpr uint32_t kBlocksPerRange = 4096;

}  // namespace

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

void WaveSummary::Clear() {
  m_frames = 0;
  m_channels = 0;
  m_levels.clear();
}

void WaveSummary::Build(const SampleFrames& wave) {
  Clear();
  m_frames = wave.frames;
  m_channels = wave.channels;
  if (wave.frames == 0) return;
  const uint32_t blocks = (wave.frames + kBlockFrames - 1) / kBlockFrames;
  std::vector<StoredRange> lowest(static_cast<size_t>(blocks) * m_channels);
  ForEachFrameRange(blocks, kBlocksPerRange, [&](uint32_t firstBlock, uint32_t lastBlock) {
    for (uint32_t block = firstBlock; block < lastBlock; ++block) {
      const uint32_t first = block * kBlockFrames;
      const uint32_t last = std::min(wave.frames, first + kBlockFrames);
      for (int channel = 0; channel < m_channels; ++channel) {
        const SampleRange range = ScanRange(wave, channel, first, last);
        lowest[static_cast<size_t>(block) * m_channels + channel] = {
            static_cast<int16_t>(range.minimum), static_cast<int16_t>(range.maximum)};
      }
    }
  });
  m_levels.push_back(std::move(lowest));
  while (m_levels.back().size() / m_channels >= kFanOut) {
    const std::vector<StoredRange>& below = m_levels.back();
    const size_t entries = below.size() / m_channels / kFanOut;
    std::vector<StoredRange> level(entries * m_channels);
    for (size_t entry = 0; entry < entries; ++entry) {
      for (int channel = 0; channel < m_channels; ++channel) {
        SampleRange range = kNoRange;
        for (size_t part = 0; part < kFanOut; ++part) {
          Include(range, below[(entry * kFanOut + part) * m_channels + channel]);
        }
        level[entry * m_channels + channel] = {static_cast<int16_t>(range.minimum),
                                               static_cast<int16_t>(range.maximum)};
      }
    }
    m_levels.push_back(std::move(level));
  }
}

void WaveSummary::Merge(size_t level, int channel, uint64_t first, uint64_t last,
                        SampleRange& range) const {
  const std::vector<StoredRange>& entries = m_levels[level];
  for (uint64_t entry = first; entry < last; ++entry) {
    Include(range, entries[entry * m_channels + channel]);
  }
}

// Entries [first, last) of level: the whole groups through the level above, the rest here.
void WaveSummary::BlocksRange(size_t level, int channel, uint64_t first, uint64_t last,
                              SampleRange& range) const {
  if (level + 1 < m_levels.size()) {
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

SampleRange WaveSummary::Range(const SampleFrames& wave, int channel, uint32_t first,
                               uint32_t last) const {
  last = std::min(last, m_frames);
  if (first >= last || m_levels.empty()) return kNoRange;
  channel = std::min(channel, m_channels - 1);
  const uint64_t blockFirst = (uint64_t{first} + kBlockFrames - 1) / kBlockFrames;
  const uint64_t blockLast = last / kBlockFrames;
  if (blockFirst >= blockLast) return ScanRange(wave, channel, first, last);
  SampleRange range =
      ScanRange(wave, channel, first, static_cast<uint32_t>(blockFirst * kBlockFrames));
  Include(range, ScanRange(wave, channel, static_cast<uint32_t>(blockLast * kBlockFrames), last));
  BlocksRange(0, channel, blockFirst, blockLast, range);
  return range;
}

size_t WaveSummary::MemoryBytes() const {
  size_t bytes = 0;
  for (const std::vector<StoredRange>& level : m_levels) {
    bytes += level.capacity() * sizeof(StoredRange);
  }
  return bytes;
}
