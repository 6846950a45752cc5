// The echo kernels one by one against the plain per-sample rule, on random blocks in every
// kernel set the processor runs: the tap kernels of the integer results, the group kernel of
// every result rule, and the block kernels of every source layout. A failure names its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "EachKernelSet.h"
#include "audio/SampleCodec.h"
#include "echo/BlockKernels.h"
#include "echo/GroupKernel.h"
#include "echo/TapKernels.h"
#include "echo/Tile.h"
#include "render/VectorKernel.h"

namespace {

// Draws random tiles, inputs and tap gains from a seeded generator, works out frame by frame in
// plain scalar arithmetic what a kernel should leave behind, then runs the kernel and demands
// exact equality of sums, wrap counts or bytes. The base fixture selects the kernel set before the
// test body starts, so one body checks whichever set is active. Tile kernels add in place, so the
// expected tiles are copied from the starting ones before the call. The helpers draw from one
// shared generator, so adding, removing or reordering a draw changes what a printed seed replays.
class EchoKernelsTest : public EachKernelSet {
 protected:
  // A fresh seed a run, printed with every failure so that it can be replayed.
  static uint32_t Seed() { return std::random_device{}(); }
};

INSTANTIATE_TEST_SUITE_P(EveryKernelSet, EchoKernelsTest, testing::ValuesIn(kEveryKernelSet),
                         KernelSetTestName);

constexpr SumRule kRules[] = {SumRule::kLow16, SumRule::kHigh8, SumRule::kLow24, SumRule::kLimited};

// kHigh8 is ranged as 16 bits because its sums sit on the 16-bit scale in steps of 256; only Kept
// treats it differently from kLow16.
int RangeBits(SumRule rule) { return rule == SumRule::kLow16 || rule == SumRule::kHigh8 ? 16 : 24; }

bool OutsideRange(SumRule rule, int64_t sum) {
  // The upper bound is exclusive: with 16 bits half is 32768, so 32767 is inside while 32768 and
  // -32769 are outside. For kLimited the same test, at 24 bits, counts sums that get limited
  // instead of wrapped.
  const int64_t half = int64_t{1} << (RangeBits(rule) - 1);
  return sum < -half || sum >= half;
}

// What the result keeps of a sum, written from the rule's meaning rather than its shifts.
int32_t Kept(SumRule rule, int64_t sum) {
  if (rule == SumRule::kLimited)
    return static_cast<int32_t>(std::clamp<int64_t>(sum, -8388608, 8388607));
  const int64_t span = int64_t{1} << RangeBits(rule);
  // The remainder in C++ takes the sign of the dividend, so span is added and the remainder taken
  // again to land in 0 to span - 1. With 16 bits, 40000 stays 40000 here and becomes -25536 below,
  // while -40000 becomes 25536 and is left so.
  int64_t low = ((sum % span) + span) % span;
  if (low >= span / 2) low -= span;
  // The low byte is dropped towards minus infinity, not towards zero: 1000 becomes 768 and -1
  // becomes -256.
  return static_cast<int32_t>(rule == SumRule::kHigh8 ? low - ((low % 256) + 256) % 256 : low);
}

// A sum as the tile holds it before the next tap: an integer result's sums as kept, a float
// result's anything near its range, beyond full scale too.
int32_t RandomHeld(SumRule rule, std::mt19937& rng) {
  // Reaching past 8388607 on both sides makes the group kernel limit a held sum before it adds to
  // it.
  if (rule == SumRule::kLimited)
    return std::uniform_int_distribution<int32_t>(-12000000, 12000000)(rng);
  // The draw is already in range, so Kept changes it only for kHigh8, where it makes the starting
  // sum a whole multiple of 256.
  const int32_t half = 1 << (RangeBits(rule) - 1);
  return Kept(rule, std::uniform_int_distribution<int32_t>(-half, half - 1)(rng));
}

std::vector<int32_t> RandomTile(SumRule rule, std::mt19937& rng) {
  std::vector<int32_t> sums(kTile);
  for (int32_t& sum : sums) sum = RandomHeld(rule, rng);
  return sums;
}

// Gains of every tap shape: hard left or right, centred in front, all three, and silent.
TapPlan RandomTap(std::mt19937& rng) {
  std::uniform_real_distribution<double> gain(-2.0, 2.0);
  // Items of a braced list are evaluated left to right, so the three gains are drawn in a fixed
  // order for a seed.
  TapPlan tap{0, 0, gain(rng), gain(rng), gain(rng)};
  // A draw of 4 matches no case and keeps all three gains. Cases 0 and 1 silence one front gain
  // but leave gainS, so the anti-phase part still reaches both sides.
  switch (std::uniform_int_distribution<int>(0, 4)(rng)) {
    case 0:
      tap.gainR = 0;
      break;
    case 1:
      tap.gainL = 0;
      break;
    case 2:
      tap.gainR = tap.gainL;
      tap.gainS = 0;
      break;
    case 3:
      tap = {0, 0, 0, 0, 0};
      break;
  }
  return tap;
}

// Echo inputs as the walk forms them, the sample scale times an input gain of up to 2.
std::vector<int32_t> RandomInput(SumRule rule, size_t count, std::mt19937& rng) {
  // For 16 bits this is 65536, twice full scale. A gain of 2 then gives at most 131072, and for 24
  // bits 33554432, so the products fit an int32_t.
  const int32_t reach = 2 << (RangeBits(rule) - 1);
  std::uniform_int_distribution<int32_t> value(-reach, reach);
  std::vector<int32_t> input(count);
  for (int32_t& x : input) x = value(rng);
  return input;
}

TEST_P(EchoKernelsTest, TapKernelsAddAsThePlainRuleOnRandomTiles) {
  for (const SumRule rule : {SumRule::kLow16, SumRule::kHigh8, SumRule::kLow24}) {
    for (int round = 0; round < 40; ++round) {
      const uint32_t seed = Seed();
      std::mt19937 rng(seed);
      const TapPlan tap = RandomTap(rng);
      // Only out-of-range sums in the first counted frames enter the wrap count, though the whole
      // tile is added to. Every fourth round counts the full tile; the others may stop anywhere,
      // zero included.
      const uint32_t counted =
          round % 4 == 0 ? kTile : std::uniform_int_distribution<uint32_t>(0, kTile)(rng);
      const std::vector<int32_t> inPhase = RandomInput(rule, kTile, rng);
      const std::vector<int32_t> back = RandomInput(rule, kTile, rng);
      std::vector<int32_t> left = RandomTile(rule, rng);
      std::vector<int32_t> right = RandomTile(rule, rng);
      std::vector<int32_t> expectedL = left, expectedR = right;
      uint32_t expectedWraps = 0;
      for (uint32_t j = 0; j < kTile; ++j) {
        // Each product is truncated towards zero on its own before it is summed: 3 * 0.5 adds 1
        // and -3 * 0.5 adds -1. Truncating the finished sum instead would give other results.
        const auto product = [](int32_t x, double g) {
          return static_cast<int64_t>(static_cast<int32_t>(x * g));
        };
        // The back product is truncated once, then added on the left and subtracted on the right,
        // so the two sides get exact opposites.
        const int64_t anti = product(back[j], tap.gainS);
        const int64_t sumL = int64_t{left[j]} + product(inPhase[j], tap.gainL) + anti;
        const int64_t sumR = int64_t{right[j]} + product(inPhase[j], tap.gainR) - anti;
        // Each side counts separately, so one frame can add two to the count.
        if (j < counted) expectedWraps += OutsideRange(rule, sumL) + OutsideRange(rule, sumR);
        expectedL[j] = Kept(rule, sumL);
        expectedR[j] = Kept(rule, sumR);
      }
      const uint32_t wraps = AddTapToWholeTile(rule, left.data(), right.data(), inPhase.data(),
                                               back.data(), tap, counted);
      ASSERT_EQ(wraps, expectedWraps) << "seed " << seed << ", rule " << static_cast<int>(rule);
      ASSERT_EQ(left, expectedL) << "seed " << seed << ", rule " << static_cast<int>(rule);
      ASSERT_EQ(right, expectedR) << "seed " << seed << ", rule " << static_cast<int>(rule);
    }
  }
}

// The kernel may take several taps at once but must match adding them in list order. That order
// matters: kLimited limits between taps, kHigh8 drops its low byte after each one, and the wrap
// count depends on the sums in between.
TEST_P(EchoKernelsTest, GroupKernelAddsTapAfterTapAsThePlainRuleOnRandomTiles) {
  for (const SumRule rule : kRules) {
    for (int round = 0; round < 40; ++round) {
      const uint32_t seed = Seed();
      std::mt19937 rng(seed);
      // Past a pass of eight taps and across remainders; gains small enough in some rounds that
      // no group leaves the range, large in others so that some do.
      const size_t count = std::uniform_int_distribution<size_t>(1, 20)(rng);
      const double scale = round % 2 == 0 ? 0.02 : 1.0;
      const uint32_t spread = std::uniform_int_distribution<uint32_t>(0, 300)(rng);
      // Tap offsets run from 0 to spread, so the furthest read, j + at, is kTile - 1 + spread, the
      // last element of this input.
      const std::vector<int32_t> wholeInput = RandomInput(rule, kTile + spread, rng);
      // An int32_t converts to double exactly, so the products are the same as those of the
      // integer inputs.
      const std::vector<double> input(wholeInput.begin(), wholeInput.end());
      std::vector<GroupTap> taps;
      for (size_t t = 0; t < count; ++t) {
        TapPlan plan = RandomTap(rng);
        plan.gainL *= scale;
        plan.gainR *= scale;
        plan.gainS *= scale;
        std::uniform_int_distribution<int64_t> at(0, spread);
        // The shape is derived from the scaled gains, so that it describes the plan the kernel is
        // given.
        taps.push_back({plan, at(rng), at(rng), ShapeOf(plan)});
      }
      const uint32_t counted =
          round % 4 == 0 ? kTile : std::uniform_int_distribution<uint32_t>(0, kTile)(rng);
      std::vector<int32_t> left = RandomTile(rule, rng);
      std::vector<int32_t> right = RandomTile(rule, rng);
      std::vector<int32_t> expectedL = left, expectedR = right;
      uint32_t expectedWraps = 0;
      // Frames from TileSumsAdded(counted) on keep their starting sums in the expected tiles, so
      // the comparison also fails if the kernel changes them.
      for (uint32_t j = 0; j < TileSumsAdded(counted); ++j) {
        for (const GroupTap& tap : taps) {
          const auto product = [&](int64_t at, double g) {
            return static_cast<int64_t>(static_cast<int32_t>(input[j + at] * g));
          };
          const int64_t anti = product(tap.backAt, tap.plan.gainS);
          // A float result's tile holds the last sum as it is; the next tap reads it limited.
          const auto start = [&](int32_t held) {
            // With kLimited a held 10000000 is read as 8388607; adding 100 gives 8388707, which
            // counts as out of range and is held as it is, and the next tap starts from 8388607
            // again.
            return rule == SumRule::kLimited ? int64_t{Kept(rule, held)} : int64_t{held};
          };
          const int64_t sumL = start(expectedL[j]) + product(tap.inPhaseAt, tap.plan.gainL) + anti;
          const int64_t sumR = start(expectedR[j]) + product(tap.inPhaseAt, tap.plan.gainR) - anti;
          if (j < counted) expectedWraps += OutsideRange(rule, sumL) + OutsideRange(rule, sumR);
          expectedL[j] = rule == SumRule::kLimited ? static_cast<int32_t>(sumL) : Kept(rule, sumL);
          expectedR[j] = rule == SumRule::kLimited ? static_cast<int32_t>(sumR) : Kept(rule, sumR);
        }
      }
      const uint32_t wraps = AddTapsTogether(rule, left.data(), right.data(), input.data(),
                                             taps.data(), taps.size(), counted);
      const std::string what = "seed " + std::to_string(seed) + ", rule " +
                               std::to_string(static_cast<int>(rule)) + ", " +
                               std::to_string(count) + " taps";
      ASSERT_EQ(wraps, expectedWraps) << what;
      ASSERT_EQ(left, expectedL) << what;
      ASSERT_EQ(right, expectedR) << what;
    }
  }
}

// Sample slot of a layout, read by its codec one at a time.
int32_t ReadSlot(PackedLayout layout, const uint8_t* bytes, size_t slot) {
  // A slot is one sample, not one frame: frame k of a stereo layout has slots 2k and 2k + 1. A
  // width of 64 matches no case and is read as a double after the switch.
  switch (layout.bits) {
    case 8:
      return Int8Codec::Read(bytes + slot);
    case 16:
      return Int16Codec::Read(bytes + 2 * slot);
    case 24:
      return Int24Codec::Read(bytes + 3 * slot);
    case 32:
      return layout.isFloat ? Float32Codec::Read(bytes + 4 * slot)
                            : Int32Codec::Read(bytes + 4 * slot);
  }
  return Float64Codec::Read(bytes + 8 * slot);
}

// Widths other than 8, 16 and 24 are written as four bytes, so a 64-bit layout must not be passed
// in; the block test skips those before storing.
void WriteSlot(PackedLayout layout, uint8_t* bytes, size_t slot, int32_t value) {
  switch (layout.bits) {
    case 8:
      return Int8Codec::Write(bytes + slot, value);
    case 16:
      return Int16Codec::Write(bytes + 2 * slot, value);
    case 24:
      return Int24Codec::Write(bytes + 3 * slot, value);
  }
  return layout.isFloat ? Float32Codec::Write(bytes + 4 * slot, value)
                        : Int32Codec::Write(bytes + 4 * slot, value);
}

// Random bytes, but floats as values around full scale: random bits would be mostly huge or NaN.
std::vector<uint8_t> RandomFrames(PackedLayout layout, std::mt19937& rng) {
  const size_t slots = size_t{kBlockFrames} * layout.channels;
  std::vector<uint8_t> bytes(slots * layout.bits / 8);
  if (!layout.isFloat) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
  }
  // Values up to 1.5 either way go past full scale, so reading and range counting are tried there
  // too.
  std::uniform_real_distribution<double> value(-1.5, 1.5);
  for (size_t slot = 0; slot < slots; ++slot) {
    if (layout.bits == 64) {
      const double x = value(rng);
      std::memcpy(bytes.data() + 8 * slot, &x, 8);
    } else {
      const auto x = static_cast<float>(value(rng));
      std::memcpy(bytes.data() + 4 * slot, &x, 4);
    }
  }
  return bytes;
}

constexpr PackedLayout kSourceLayouts[] = {
    {8, 1},  {8, 2},  {16, 1},       {16, 2},       {24, 1},       {24, 2},
    {32, 1}, {32, 2}, {32, 1, true}, {32, 2, true}, {64, 1, true}, {64, 2, true}};

TEST_P(EchoKernelsTest, BlockKernelsReadAndStoreAsTheCodecsOnRandomBlocks) {
  for (const PackedLayout layout : kSourceLayouts) {
    for (int round = 0; round < 20; ++round) {
      const uint32_t seed = Seed();
      std::mt19937 rng(seed);
      const std::string what = "seed " + std::to_string(seed) + ", " + std::to_string(layout.bits) +
                               " bits" + (layout.isFloat ? " float, " : ", ") +
                               std::to_string(layout.channels) + " ch";
      const std::vector<uint8_t> source = RandomFrames(layout, rng);
      const double a = std::uniform_real_distribution<double>(-2.0, 2.0)(rng);
      const SumRule rule = RuleOfLayout(layout);
      std::array<double, kBlockFrames> input{};
      std::array<int32_t, kBlockFrames> left{}, right{};
      std::array<double, kBlockFrames> expectedInput{};
      std::array<int32_t, kBlockFrames> expectedL{}, expectedR{};
      uint32_t expectedWraps = 0;
      for (uint32_t k = 0; k < kBlockFrames; ++k) {
        const int32_t first = ReadSlot(layout, source.data(), size_t{k} * layout.channels);
        const int32_t second =
            layout.channels == 1 ? first : ReadSlot(layout, source.data(), 2 * size_t{k} + 1);
        // Each side is halved, with truncation towards zero, before the addition: -3 and -3 fold
        // to -2, and -3 and 3 to 0. Halving first also keeps the sum within an int32_t.
        const int32_t mono = layout.channels == 1 ? first : first / 2 + second / 2;
        expectedInput[k] = static_cast<int32_t>(mono * a);
        const int32_t dryL = static_cast<int32_t>(first * a);
        const int32_t dryR = static_cast<int32_t>(second * a);
        // A mono source uses its one sample for both sides, so an out-of-range value counts twice.
        expectedWraps += OutsideRange(rule, dryL) + OutsideRange(rule, dryR);
        // A float result keeps the dry value unlimited, matching the group kernel, which limits a
        // held sum only when it reads it.
        expectedL[k] = rule == SumRule::kLimited ? dryL : Kept(rule, dryL);
        expectedR[k] = rule == SumRule::kLimited ? dryR : Kept(rule, dryR);
      }
      EchoInputBlock(source.data(), layout, a, input.data());
      ASSERT_EQ(input, expectedInput) << what;
      // The call inside the assertion also fills left and right, so the two comparisons after it
      // depend on it.
      ASSERT_EQ(DryBlock(source.data(), layout, a, left.data(), right.data()), expectedWraps)
          << what;
      ASSERT_EQ(left, expectedL) << what;
      ASSERT_EQ(right, expectedR) << what;

      // Storing is checked only for stereo layouts of up to 32 bits, the ones WriteSlot can write
      // with two slots a frame.
      if (layout.channels != 2 || layout.bits == 64) continue;
      // The sums go beyond 24-bit full scale, so PutBlock must treat values out of range just as
      // the codecs' Write does.
      std::uniform_int_distribution<int32_t> sum(-12000000, 12000000);
      for (uint32_t k = 0; k < kBlockFrames; ++k) {
        left[k] = sum(rng);
        right[k] = sum(rng);
      }
      std::vector<uint8_t> stored(source.size()), expectedStored(source.size());
      for (uint32_t k = 0; k < kBlockFrames; ++k) {
        WriteSlot(layout, expectedStored.data(), 2 * size_t{k}, left[k]);
        WriteSlot(layout, expectedStored.data(), 2 * size_t{k} + 1, right[k]);
      }
      PutBlock(stored.data(), layout, left.data(), right.data());
      ASSERT_EQ(stored, expectedStored) << what;
    }
  }
}

}  // namespace
