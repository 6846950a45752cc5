// One-side phase inversion render step and descriptor.
// The source with one side negated. The plain algorithm: PhaseInvert() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PhaseInvert.h"

#include <type_traits>

#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/VectorKernel.h"

namespace {

// kBlockFrames frames of a packed layout, one side negated.
ORBELLE_KERNEL(uint32_t, InvertBlock,
               (const uint8_t* __restrict in, uint8_t* __restrict out, PackedLayout layout,
                bool invertLeft),
               (in, out, layout, invertLeft)) {
  // A loop for each side, so that neither holds the choice.
  const auto invert = [&](auto frames, auto left) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    const SampleBlock<Frames, kBlockFrames> samples(in);
    return StoreBlock<Frames>(out,
                              [&](uint32_t k, int32_t& outL, int32_t& outR) ORBELLE_KERNEL_LAMBDA {
                                outL = left ? -samples.Sample(k, 1) : samples.Sample(k, 1);
                                outR = left ? samples.Sample(k, 2) : -samples.Sample(k, 2);
                              });
  };
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    return invertLeft ? invert(frames, std::true_type{}) : invert(frames, std::false_type{});
  });
}

}  // namespace

bool RenderPhaseInvert(const CWaveBuffer& source, CWaveBuffer& result, const PhaseInvertParams& p,
                       Reporter&) {
  // A mono source feeds both sides; any other count is read through its first two channels.
  // A mono source answers its one channel for channel 2, so it feeds both sides.
  const bool invertLeft = p.invertedSide == Side::Left;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    const auto plain = [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& left, int32_t& right) {
        left = in.Get(i, 1);
        right = in.Get(i, 2);
        if (invertLeft) {
          left = -left;
        } else {
          right = -right;
        }
      });
    };
    constexpr auto layout = BlockLayoutOf<decltype(in), decltype(out)>();
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      if constexpr (layout) {
        ForEachBlock(first, last, 0, in.Frames(), plain, [&](uint32_t i) {
          out.AddWraps(i, InvertBlock(in.FramesAt(i, kBlockFrames), out.FramesAt(i, kBlockFrames),
                                      *layout, invertLeft));
        });
      } else {
        plain(first, last);
      }
    });
  });
  return true;
}

const EffectDescriptor kPhaseInvertEffect = {
    .cliName = "phase-invert",
    .name = {"片側位相反転", "Phase invert"},
    .summary = {"片方のチャンネルの位相を反転します。", "Inverts the phase of one channel."},
    .parameters = kPhaseInvertParameters.parameters,
    .traits = {.canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kPhaseInvertParameters, RenderPhaseInvert>};
