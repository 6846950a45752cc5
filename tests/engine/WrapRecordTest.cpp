// The wrap record's room for a wave or a window of one: what it keeps of the counts as the
// frames it covers move, and what it leaves uncounted.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "audio/WrapRecord.h"

namespace {

constexpr uint32_t kBlock = WrapRecord::kBlockFrames;

TEST(WrapRecordTest, CoverKeepsEveryCountButThoseOfTheBlocksBeforeItsFirstFrame) {
  struct Span {
    uint32_t first;
    uint32_t frames;
  };
  const struct Case {
    const char* name;
    Span before;
    std::vector<std::pair<uint32_t, uint32_t>> added;  // frame, count
    Span after;
    uint32_t firstBlock;
    std::vector<uint32_t> blocks;
  } cases[] = {
      {"the same frames", {0, kBlock}, {{5, 3}}, {0, kBlock}, 0, {3}},
      {"a longer wave", {0, 10}, {{2, 2}}, {0, kBlock + 1}, 0, {2, 0}},
      {"a shorter wave", {0, 3 * kBlock}, {{2 * kBlock, 1}}, {0, kBlock}, 0, {0, 0, 1}},
      {"a window further on",
       {0, 3 * kBlock},
       {{kBlock + 1, 1}, {2 * kBlock, 4}},
       {2 * kBlock + 5, kBlock},
       2,
       {4, 0}},
      {"a window further back", {2 * kBlock, kBlock}, {{2 * kBlock, 3}}, {0, kBlock}, 0, {0, 0, 3}},
      {"a window past every block", {0, kBlock}, {{0, 1}}, {5 * kBlock, 10}, 5, {0}},
      {"frames outside the window",
       {kBlock, 10},
       {{5, 1}, {kBlock + 2, 1}, {2 * kBlock, 1}},
       {kBlock, 10},
       1,
       {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WrapRecord record;
    record.Cover(c.before.first, c.before.frames);
    for (const auto& [frame, count] : c.added) record.Add(frame, count);
    record.Cover(c.after.first, c.after.frames);
    EXPECT_EQ(record.FirstBlock(), c.firstBlock);
    EXPECT_EQ(record.Blocks(), c.blocks);
    record.Clear();
    EXPECT_EQ(record.Total(), 0u);
    EXPECT_EQ(record.Blocks().size(), c.blocks.size());
  }
}

// A stream that starts again from an earlier frame (a plug-in's host jumping back) clears its
// record and covers its new window: that must take no memory, since it happens while audio runs.
TEST(WrapRecordTest, ACoverAfterClearGoesBackInTheMemoryItHolds) {
  WrapRecord record;
  record.Cover(kBlock - 1, 2 * kBlock);
  const uint32_t* held = record.Blocks().data();
  for (const uint32_t first : {40 * kBlock, 3 * kBlock, 0u, 90 * kBlock + 7, kBlock}) {
    record.Clear();
    record.Cover(first, 2 * kBlock);
    record.Add(first, 2);
    EXPECT_EQ(record.FirstBlock(), first / kBlock);
    EXPECT_EQ(record.Total(), 2u);
    EXPECT_EQ(record.Blocks().data(), held);
  }
}

}  // namespace
