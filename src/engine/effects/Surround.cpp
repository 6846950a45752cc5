// Surround render step and descriptor.
// The source at the input level, plus the side difference left − right delayed by the left
// delay (x) and right − left delayed by the right delay (y), both at the input level: left =
// dry + x × left level − y × right depth, right = dry + y × right level − x × left depth (in
// hundredths). The plain algorithm: Surround() in tests/engine/reference/ReferenceEffects.cpp.
#include "effects/Surround.h"

#include <algorithm>

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

// One frame from its dry pair and the two delayed pairs. Truncate must equal TruncateToInt32 on
// the values that arise here: at most 2 × (2^24 − 1) × 2 in size on the 24-bit scale while the
// factors are Bounded().
struct SurroundMix {
  double a, gainL, gainR, depthL, depthR;

  bool Bounded() const {
    for (double factor : {a, gainL, gainR, depthL, depthR}) {
      if (!(factor >= -2 && factor <= 2)) return false;
    }
    return true;
  }

  template <class Truncate>
  ORBELLE_INLINE void Frame(int32_t left, int32_t right, int32_t earlyL, int32_t earlyR,
                            int32_t lateL, int32_t lateR, Truncate truncate, int32_t& outL,
                            int32_t& outR) const {
    const int32_t dryL = truncate(left * a);
    const int32_t dryR = truncate(right * a);
    const int32_t x = truncate((earlyL - earlyR) * a);
    const int32_t y = truncate((lateR - lateL) * a);
    outL = dryL + truncate(x * gainL) - truncate(y * depthR);
    outR = dryR + truncate(y * gainR) - truncate(x * depthL);
  }
};

// kBlockFrames frames of a packed layout whose delayed frames all lie inside the source, factors
// Bounded(). The plain conversion vectorizes and equals TruncateToInt32 there.
ORBELLE_KERNEL(uint32_t, MixBlock,
               (const uint8_t* __restrict dry, const uint8_t* __restrict early,
                const uint8_t* __restrict late, uint8_t* __restrict out, PackedLayout layout,
                const SurroundMix& shared),
               (dry, early, late, out, layout, shared)) {
  const SurroundMix mix = shared;
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    const SampleBlock<Frames, kBlockFrames> drySamples(dry);
    const SampleBlock<Frames, kBlockFrames> earlySamples(early);
    const SampleBlock<Frames, kBlockFrames> lateSamples(late);
    return StoreBlock<Frames>(
        out, [&](uint32_t k, int32_t& left, int32_t& right) ORBELLE_KERNEL_LAMBDA {
          mix.Frame(
              drySamples.Sample(k, 1), drySamples.Sample(k, 2), earlySamples.Sample(k, 1),
              earlySamples.Sample(k, 2), lateSamples.Sample(k, 1), lateSamples.Sample(k, 2),
              [](double v) ORBELLE_KERNEL_LAMBDA { return static_cast<int32_t>(v); }, left, right);
        });
  });
}

}  // namespace

bool RenderSurround(const CWaveBuffer& source, CWaveBuffer& result, const SurroundParams& p,
                    Reporter& reporter) {
  if (!RequireStereo(source, reporter)) return false;
  const SurroundMix mix = {p.inputLevel / 100.0, p.leftLevel / 100.0, p.rightLevel / 100.0,
                           p.leftDepth / 100.0, p.rightDepth / 100.0};
  const uint32_t rate = result.SampleRate();
  const uint32_t delayL = static_cast<uint32_t>(p.leftDelay) * rate / 1000;
  const uint32_t delayR = static_cast<uint32_t>(p.rightDelay) * rate / 1000;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    const auto plain = [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& left, int32_t& right) {
        const uint32_t early = i - delayL;
        const uint32_t late = i - delayR;
        mix.Frame(in.Get(i, 1), in.Get(i, 2), in.Get(early, 1), in.Get(early, 2), in.Get(late, 1),
                  in.Get(late, 2), TruncateToInt32, left, right);
      });
    };
    constexpr auto layout = BlockLayoutOf<decltype(in), decltype(out)>();
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      if constexpr (layout) {
        if (!mix.Bounded()) return plain(first, last);
        // Blocks where the frame and both delayed frames lie inside the source.
        ForEachBlock(first, last, std::max(delayL, delayR), in.Frames(), plain, [&](uint32_t i) {
          out.AddWraps(
              i, MixBlock(in.FramesAt(i, kBlockFrames), in.FramesAt(i - delayL, kBlockFrames),
                          in.FramesAt(i - delayR, kBlockFrames), out.FramesAt(i, kBlockFrames),
                          *layout, mix));
        });
      } else {
        plain(first, last);
      }
    });
  });
  return true;
}

namespace {

RenderReach SurroundReach(const SurroundParams& p, uint32_t sampleRate, uint32_t sourceFrames) {
  const uint32_t delayL = static_cast<uint32_t>(p.leftDelay) * sampleRate / 1000;
  const uint32_t delayR = static_cast<uint32_t>(p.rightDelay) * sampleRate / 1000;
  return {.before = std::max(delayL, delayR), .resultFrames = sourceFrames};
}

}  // namespace

const EffectDescriptor kSurroundEffect = {
    .cliName = "surround",
    .name = {"サラウンド", "Surround"},
    .summary = {"左右の差の音を遅らせ、後ろから聞こえる音として加えます (ステレオ専用)。",
                "Adds the sides' difference, delayed, as sound from behind (stereo only)."},
    .parameters = kSurroundParameters.parameters,
    .traits = {.stereoOnly = true, .canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kSurroundParameters, RenderSurround>,
    .reach = ReachWith<kSurroundParameters, SurroundReach>};
