// Each frame formula's block kernel against its own plain walk, function by function: random
// blocks of every layout the kernels take, random constants from the parameters' ranges and
// odd rates, on every kernel set the processor runs; the seed is printed with a failure, and
// ORBELLE_KERNEL_SEED=N runs that seed again.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "EachKernelSet.h"
#include "effects/ImageMove.h"
#include "effects/PhaseInvert.h"
#include "effects/PowerStereo.h"
#include "effects/Surround.h"
#include "effects/WideSpace.h"
#include "render/FrameFormula.h"
#include "render/VectorKernel.h"

namespace {

struct Layout {
  int channels;
  int bits;
  SampleKind kind = SampleKind::kInteger;
};
constexpr Layout kLayouts[] = {{1, 8},
                               {2, 8},
                               {1, 16},
                               {2, 16},
                               {1, 24},
                               {2, 24},
                               {1, 32},
                               {2, 32},
                               {1, 32, SampleKind::kFloat},
                               {2, 32, SampleKind::kFloat},
                               {1, 64, SampleKind::kFloat},
                               {2, 64, SampleKind::kFloat}};

// Random bytes: every integer sample, ends of the scale included, equally likely. A float holds
// values up to 1.5 times full scale, and now and then infinities, NaN, -0 or a subnormal.
void FillRandom(CWaveBuffer& wave, std::mt19937& rng) {
  uint8_t* bytes = wave.Data();
  const size_t size = wave.ByteLength();
  if (wave.Kind() == SampleKind::kInteger) {
    for (size_t at = 0; at < size; ++at) bytes[at] = static_cast<uint8_t>(rng());
    return;
  }
  constexpr double kSpecials[] = {std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -0.0,
                                  5e-40,
                                  1.0,
                                  -1.0};
  std::uniform_real_distribution<double> value(-1.5, 1.5);
  const size_t width = wave.BitsPerSample() / 8;
  for (size_t at = 0; at + width <= size; at += width) {
    const double x = rng() % 32 == 0 ? kSpecials[rng() % std::size(kSpecials)] : value(rng);
    if (width == 4) {
      const auto word = std::bit_cast<uint32_t>(static_cast<float>(x));
      std::memcpy(bytes + at, &word, 4);
    } else {
      std::memcpy(bytes + at, &x, 8);
    }
  }
}

// Positions anywhere in the table's ranges.
template <const auto& kTable>
auto RandomParams(std::mt19937& rng) {
  ParameterValues values;
  for (const ParameterSpec& parameter : kTable.parameters) {
    ParameterValue value;
    value.position = std::uniform_int_distribution<int>(parameter.minimum, parameter.maximum)(rng);
    values.push_back(value);
  }
  return ParamsFrom<kTable>(values);
}

uint32_t RandomRate(std::mt19937& rng) {
  constexpr uint32_t kRates[] = {1000, 7919, 8000, 11025, 12345, 22050, 44100};
  return kRates[rng() % std::size(kRates)];
}

// Empty when the two results hold the same bytes and count the same wraps, block by block.
std::string Difference(const CWaveBuffer& plain, const WrapRecord& plainWraps,
                       const CWaveBuffer& kernel, const WrapRecord& kernelWraps) {
  for (size_t at = 0; at < plain.ByteLength(); ++at) {
    if (plain.Data()[at] != kernel.Data()[at]) {
      return "first difference at byte " + std::to_string(at) + " (frame " +
             std::to_string(at / plain.Format().blockAlign) + ")";
    }
  }
  if (plainWraps.Blocks() != kernelWraps.Blocks()) {
    return std::to_string(kernelWraps.Total()) + " wraps counted, the plain walk counts " +
           std::to_string(plainWraps.Total());
  }
  return {};
}

// Renders frames [first, last) of a random source by formula twice: through the wave's own
// reads and writes, which take the plain walk alone, and through the layout's direct access,
// which hands the blocks inside to the kernel.
template <class Formula>
std::string KernelAgainstPlain(const Formula& formula, const Layout& layout, uint32_t frames,
                               uint32_t first, uint32_t last, std::mt19937& rng) {
  CWaveBuffer source;
  source.SetFormat(layout.channels, 8000, layout.bits, layout.kind);
  if (!source.ResizeFrames(frames)) return "no memory for the source";
  FillRandom(source, rng);
  CWaveBuffer plain;
  CWaveBuffer kernel;
  for (CWaveBuffer* result : {&plain, &kernel}) {
    result->SetFormat(2, 8000, layout.bits == 64 ? 32 : layout.bits, layout.kind);
    if (!result->ResizeFrames(frames)) return "no memory for the result";
  }
  WrapRecord plainWraps;
  plainWraps.Cover(0, frames);
  WaveResult plainOut(plain, plainWraps);
  PutFormulaFrames(formula, WaveSource(source), plainOut, first, last);
  WrapRecord kernelWraps;
  bool direct = false;
  WithFrameAccess(source, kernel, kernelWraps, [&](auto in, auto out) {
    direct = BlockLayoutOf<decltype(in), decltype(out)>().has_value();
    PutFormulaFrames(formula, in, out, first, last);
  });
  if (!direct) return "the layout has no kernel";
  return Difference(plain, plainWraps, kernel, kernelWraps);
}

class FormulaKernelTest : public EachKernelSet {
 protected:
  // Many random cases of the formulas make() draws, in every layout (the stereo ones alone for a
  // step that renders stereo sources only); frames and the range rendered are random too, with
  // the blocks' edges and the reads' margins inside it.
  template <class Make>
  void ExpectEveryCaseMatches(const char* name, bool stereoOnly, Make&& make) {
    // ORBELLE_KERNEL_SEED repeats a failed run.
    const char* given = std::getenv("ORBELLE_KERNEL_SEED");
    const uint32_t seed = given != nullptr ? static_cast<uint32_t>(std::strtoul(given, nullptr, 10))
                                           : std::random_device{}();
    std::mt19937 rng(seed);
    for (int round = 0; round < 40; ++round) {
      for (const Layout& layout : kLayouts) {
        if (stereoOnly && layout.channels != 2) continue;
        const uint32_t frames = 400 + rng() % 2000;
        const uint32_t first = rng() % 200;
        const uint32_t last = frames - rng() % 200;
        std::string what;
        const std::string difference = make(rng, [&](const auto& formula, std::string setting) {
          what = setting;
          return KernelAgainstPlain(formula, layout, frames, first, last, rng);
        });
        ASSERT_EQ(difference, "") << name << ", " << what << ", " << layout.channels << " ch, "
                                  << layout.bits << " bit"
                                  << (layout.kind == SampleKind::kFloat ? " float" : "") << ", "
                                  << frames << " frames from " << first << " to " << last
                                  << "; seed " << seed;
      }
    }
  }
};

INSTANTIATE_TEST_SUITE_P(EveryKernelSet, FormulaKernelTest, testing::ValuesIn(kEveryKernelSet),
                         KernelSetTestName);

TEST_P(FormulaKernelTest, EveryFormulasKernelEqualsItsPlainWalk) {
  ExpectEveryCaseMatches("surround", true, [](std::mt19937& rng, auto check) {
    const SurroundPlan plan =
        SurroundPlan::From(RandomParams<kSurroundParameters>(rng), RandomRate(rng));
    return check(plan, "delays " + std::to_string(plan.delayLeft) + " and " +
                           std::to_string(plan.delayRight));
  });
  ExpectEveryCaseMatches("power-stereo", true, [](std::mt19937& rng, auto check) {
    const auto params = RandomParams<kPowerStereoParameters>(rng);
    return check(PowerStereoPlan::From(params), "volume " + std::to_string(params.volume));
  });
  ExpectEveryCaseMatches("wide-space", false, [](std::mt19937& rng, auto check) {
    const auto params = RandomParams<kWideSpaceParameters>(rng);
    const WideSpacePlan plan = WideSpacePlan::From(params, RandomRate(rng));
    return check(plan, "widths " + std::to_string(params.leftWide) + " and " +
                           std::to_string(params.rightWide) + ", shift " +
                           std::to_string(plan.wholeShift));
  });
  ExpectEveryCaseMatches("phase-invert", false, [](std::mt19937& rng, auto check) {
    return rng() % 2 ? check(PhaseInvertFrame<true>{}, "left")
                     : check(PhaseInvertFrame<false>{}, "right");
  });
  ExpectEveryCaseMatches("image-move", false, [](std::mt19937& rng, auto check) {
    const int32_t lr = std::uniform_int_distribution<int32_t>(-90, 90)(rng);
    const int32_t fb = std::uniform_int_distribution<int32_t>(0, 180)(rng);
    const uint32_t delay = ImageMovePlan::From({}, RandomRate(rng)).rearDelay;
    const std::string setting = "points " + std::to_string(lr) + " and " + std::to_string(fb);
    return lr < 0 ? check(ImageMoveFrame<true>{lr, fb, delay}, setting)
                  : check(ImageMoveFrame<false>{lr, fb, delay}, setting);
  });
}

// A range to cover, the frames whose reads lie inside the source, and at most how many frames
// of it may be left to the plain walk.
struct BlockCoverCase {
  uint32_t first;
  uint32_t last;
  uint32_t low;
  uint32_t high;
  uint32_t mostPlain;
};

TEST(ForEachBlockTest, CoversEveryFrameOnceInBlocksFromWhereTheRangeStarts) {
  const BlockCoverCase cases[] = {
      {0, 4096, 0, 4096, 0},
      {502, 1014, 0, UINT32_MAX, 0},        // a plug-in's window, offset by its latency
      {10, 522, 10, UINT32_MAX, 0},         // the reach before the start left plain
      {0, 522, 10, UINT32_MAX, 10 + 63},    // the frames before low, and a short tail
      {4000, 4600, 0, UINT32_MAX, 2 * 63},  // across a block of the wrap record
      {100, 700, 0, 650, 50 + 63},          // past high
      {UINT32_MAX - 200, UINT32_MAX, 0, UINT32_MAX, 63},
  };
  for (const BlockCoverCase& c : cases) {
    std::vector<int> covered(c.last - c.first);
    uint32_t plainFrames = 0;
    ForEachBlock(
        c.first, c.last, c.low, c.high,
        [&](uint32_t from, uint32_t to) {
          for (uint32_t j = from; j < to; ++j) ++covered[j - c.first];
          plainFrames += to - from;
        },
        [&](uint32_t start) {
          EXPECT_GE(start, c.low);
          EXPECT_LE(uint64_t{start} + kBlockFrames, c.high);
          EXPECT_EQ(start / WrapRecord::kBlockFrames,
                    (start + kBlockFrames - 1) / WrapRecord::kBlockFrames);
          for (uint32_t j = start; j < start + kBlockFrames; ++j) ++covered[j - c.first];
        });
    EXPECT_EQ(covered, std::vector<int>(c.last - c.first, 1)) << c.first << "-" << c.last;
    EXPECT_LE(plainFrames, c.mostPlain) << c.first << "-" << c.last;
  }
}

}  // namespace
