// Power-up stereo render step and descriptor.
// Each side less the other side × volume / 120. The plain algorithm: PowerStereo() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PowerStereo.h"

#include <cmath>

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

// kBlockFrames frames of a packed layout, |k| at most 1. The plain conversion vectorizes and
// equals TruncateToInt32 there.
ORBELLE_KERNEL(uint32_t, PowerBlock,
               (const uint8_t* __restrict in, uint8_t* __restrict out, PackedLayout layout,
                double k),
               (in, out, layout, k)) {
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    const SampleBlock<Frames, kBlockFrames> samples(in);
    return StoreBlock<Frames>(out,
                              [&](uint32_t j, int32_t& outL, int32_t& outR) ORBELLE_KERNEL_LAMBDA {
                                const int32_t left = samples.Sample(j, 1);
                                const int32_t right = samples.Sample(j, 2);
                                outL = left - static_cast<int32_t>(right * k);
                                outR = right - static_cast<int32_t>(left * k);
                              });
  });
}

}  // namespace

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, const PowerStereoParams& p,
                       Reporter& reporter) {
  if (!RequireStereo(source, reporter)) return false;
  const double k = p.volume / 120.0;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    const auto plain = [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& outL, int32_t& outR) {
        const int32_t left = in.Get(i, 1);
        const int32_t right = in.Get(i, 2);
        outL = left - TruncateToInt32(right * k);
        outR = right - TruncateToInt32(left * k);
      });
    };
    constexpr auto layout = BlockLayoutOf<decltype(in), decltype(out)>();
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      if constexpr (layout) {
        if (!(std::fabs(k) <= 1)) return plain(first, last);
        ForEachBlock(first, last, 0, in.Frames(), plain, [&](uint32_t i) {
          out.AddWraps(i, PowerBlock(in.FramesAt(i, kBlockFrames), out.FramesAt(i, kBlockFrames),
                                     *layout, k));
        });
      } else {
        plain(first, last);
      }
    });
  });
  return true;
}

const EffectDescriptor kPowerStereoEffect = {
    .cliName = "power-stereo",
    .name = {"パワーアップ ステレオ", "Power-up stereo"},
    .summary = {"左右それぞれから反対側の音を引き、ステレオの広がりを大きくします (ステレオ専用)。",
                "Subtracts some of each side from the other: a wider stereo image (stereo only)."},
    .parameters = kPowerStereoParameters.parameters,
    .traits = {.stereoOnly = true, .canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kPowerStereoParameters, RenderPowerStereo>};
