// Pitch separation render step and descriptor.
// The lows are the mean of the mono mix over the 20 frames around each frame (integer division),
// the highs what the frame has beyond them; one goes left and the other right, as the radio
// buttons say. The plain algorithm: PitchSplit() in tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PitchSplit.h"

#include <type_traits>

#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

constexpr int32_t kWindow = 20;
constexpr int32_t kHalfWindow = 10;

// Frames a block reads: its windows' and a few more, a whole number of vectors.
constexpr uint32_t kSpanFrames = kBlockFrames + 32;
// How far past a frame a block may read: the plain walk reads 10 frames on.
constexpr uint32_t kReachAfter = kSpanFrames - kBlockFrames - kHalfWindow;
static_assert(kReachAfter >= kHalfWindow);

// A product where the plain walk divides, and one that vectorizes cheaply: the double nearest
// 1/20 lies above it by less than 2^-57, so sum × kTwentieth, rounded, never falls below the
// quotient's magnitude (a multiple of 20 gives the quotient itself) nor reaches the next whole
// number, at least 1/20 away, for any sum below 2^31 in size: the excess stays below 2^-26 and
// the rounding step below 2^-25. It truncates to the integer division's value.
constexpr double kTwentieth = 1.0 / kWindow;

// A frame from its mono value and the mean of its window: the lows on one side, what the frame
// has beyond them on the other.
template <class HighOnLeft>
ORBELLE_INLINE void SplitFrame(int32_t x, int32_t low, HighOnLeft highOnLeft, int32_t& left,
                               int32_t& right) {
  const int32_t high = x - low;
  left = highOnLeft ? high : low;
  right = highOnLeft ? low : high;
}

// kBlockFrames frames of a packed layout whose kSpanFrames frames lie inside the source, the
// first of them the first frame of the first window. Each window's sum is exact in 32 bits, so
// adding its values in another order gives the same sum as the plain running one.
ORBELLE_KERNEL(uint32_t, SplitBlock,
               (const uint8_t* __restrict window, uint8_t* __restrict out, PackedLayout layout,
                bool highOnLeft),
               (window, out, layout, highOnLeft)) {
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    // Half of one sample plus half of another stays inside the scale: 16-bit lanes for the
    // 16-bit one.
    using Value = std::conditional_t<Frames::kScaleBits == 16, int16_t, int32_t>;
    const SampleBlock<Frames, kSpanFrames> samples(window);
    Value x[kSpanFrames];
    for (uint32_t k = 0; k < kSpanFrames; ++k) x[k] = static_cast<Value>(samples.Mono(k));
    // Sums of 4 values, then of 5 such sums: 7 additions a frame instead of 19.
    constexpr uint32_t kFours = kBlockFrames + kWindow - 4;
    int32_t four[kFours];
    for (uint32_t k = 0; k < kFours; ++k) four[k] = x[k] + x[k + 1] + x[k + 2] + x[k + 3];
    int32_t lows[kBlockFrames];
    for (uint32_t k = 0; k < kBlockFrames; ++k) {
      const int32_t sum = four[k] + four[k + 4] + four[k + 8] + four[k + 12] + four[k + 16];
      lows[k] = static_cast<int32_t>(sum * kTwentieth);
    }
    // A loop for each side, so that neither holds the choice.
    const auto store = [&](auto side) ORBELLE_KERNEL_LAMBDA {
      return StoreBlock<Frames>(
          out, [&](uint32_t k, int32_t& left, int32_t& right) ORBELLE_KERNEL_LAMBDA {
            SplitFrame(x[k + kHalfWindow], lows[k], side, left, right);
          });
    };
    return highOnLeft ? store(std::true_type{}) : store(std::false_type{});
  });
}

}  // namespace

bool RenderPitchSplit(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                      const PitchSplitParams& p, Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  WithFrameAccess(source, result, wraps, [&](auto in, auto out) {
    // Frame indexes before the start wrap to large unsigned values, which read as 0.
    auto x = [&](uint32_t frame) { return MonoAt(in, frame); };
    const auto plain = [&](uint32_t first, uint32_t last) {
      if (first == last) return;
      // The running sum over x[j - 10] ... x[j + 9] is exact in 32 bits, so a range can start
      // from the window's plain sum.
      int32_t sum = 0;
      for (uint32_t k = first - kHalfWindow; k != first + kHalfWindow; ++k) sum += x(k);
      PutFrames(out, first, last, [&](uint32_t j, int32_t& left, int32_t& right) {
        SplitFrame(x(j), sum / kWindow, p.lowSide == Side::Right, left, right);
        sum -= x(j - kHalfWindow);
        sum += x(j + kHalfWindow);
      });
    };
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      constexpr auto layout = BlockLayoutOf<decltype(in), decltype(out)>();
      if constexpr (layout) {
        // Blocks whose read frames lie inside the source.
        const uint32_t high = in.Frames() > kReachAfter ? in.Frames() - kReachAfter : 0;
        ForEachBlock(first, last, kHalfWindow, high, plain, [&](uint32_t j) {
          out.AddWraps(
              j, SplitBlock(in.FramesAt(j - kHalfWindow, kSpanFrames),
                            out.FramesAt(j, kBlockFrames), *layout, p.lowSide == Side::Right));
        });
      } else {
        plain(first, last);
      }
    });
  });
  return true;
}

const EffectDescriptor kPitchSplitEffect = {
    .cliName = "pitch-split",
    .name = {"音程分離", "Pitch split"},
    .summary = {"音を低い成分と高い成分に分け、片方を左、もう片方を右から鳴らします。",
                "Splits the sound into its low and high parts, one on each side."},
    .parameters = kPitchSplitParameters.parameters,
    .traits = {.canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kPitchSplitParameters, RenderPitchSplit>,
    .reach = [](const ParameterValues&, uint32_t, uint32_t sourceFrames) {
      return RenderReach{.before = kHalfWindow, .after = kReachAfter, .resultFrames = sourceFrames};
    }};
