// Wide space render step and descriptor.
// Each side is the mono mix 10 ms ahead or behind less a share of the other: left = ahead −
// behind × (right width − 30) / 120, right = behind − ahead × (30 − left width) / 120, the shifted
// frames read by linear interpolation. The plain algorithm: WideSpace() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/WideSpace.h"

#include <algorithm>
#include <cmath>

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

template <class Source>
ORBELLE_INLINE int32_t MonoSampleAt(const Source& source, double position) {
  if (!source.Stereo()) return SampleAt(source, position, 1);
  return MonoMix(SampleAt(source, position, 1), SampleAt(source, position, 2));
}

// kBlockFrames frames of a packed layout at a whole shift, both shifted frames inside the
// source, |kR| and |kL| at most 1. The plain conversion vectorizes and equals TruncateToInt32
// there.
ORBELLE_KERNEL(uint32_t, WidenBlock,
               (const uint8_t* __restrict ahead, const uint8_t* __restrict behind,
                uint8_t* __restrict out, PackedLayout layout, double kR, double kL),
               (ahead, behind, out, layout, kR, kL)) {
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    const SampleBlock<Frames, kBlockFrames> aheadSamples(ahead);
    const SampleBlock<Frames, kBlockFrames> behindSamples(behind);
    return StoreBlock<Frames>(out,
                              [&](uint32_t k, int32_t& left, int32_t& right) ORBELLE_KERNEL_LAMBDA {
                                const int32_t a = aheadSamples.Mono(k);
                                const int32_t b = behindSamples.Mono(k);
                                left = a - static_cast<int32_t>(b * kR);
                                right = b - static_cast<int32_t>(a * kL);
                              });
  });
}

}  // namespace

bool RenderWideSpace(const CWaveBuffer& source, CWaveBuffer& result, const WideSpaceParams& p,
                     Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const double d = result.SampleRate() / 100.0;
  const double kR = (p.rightWide - 30) / 120.0;
  const double kL = (30 - p.leftWide) / 120.0;
  const uint32_t frames = result.FrameCount();
  // At a rate of whole hundreds both positions are whole frames, where the interpolation's
  // fraction is exactly 0 and it reads the frame itself (0 outside the source, on either side).
  const auto wholeShift = static_cast<uint32_t>(d);
  const bool whole = wholeShift == d && uint64_t{frames} + wholeShift < (uint64_t{1} << 31);
  WithFrameAccess(source, result, [&](auto in, auto out) {
    const auto plain = [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& left, int32_t& right) {
        const int32_t a = whole ? MonoAt(in, i + wholeShift) : MonoSampleAt(in, i + d);
        const int32_t b = whole ? MonoAt(in, i - wholeShift) : MonoSampleAt(in, i - d);
        left = a - TruncateToInt32(b * kR);
        right = b - TruncateToInt32(a * kL);
      });
    };
    constexpr auto layout = BlockLayoutOf<decltype(in), decltype(out)>();
    const bool blocked =
        whole && std::abs(kR) <= 1 && std::abs(kL) <= 1 && in.Frames() > wholeShift;
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      if constexpr (layout) {
        if (!blocked) return plain(first, last);
        // Blocks where both shifted frames lie inside the source.
        ForEachBlock(first, last, wholeShift, in.Frames() - wholeShift, plain, [&](uint32_t i) {
          out.AddWraps(i, WidenBlock(in.FramesAt(i + wholeShift, kBlockFrames),
                                     in.FramesAt(i - wholeShift, kBlockFrames),
                                     out.FramesAt(i, kBlockFrames), *layout, kR, kL));
        });
      } else {
        plain(first, last);
      }
    });
  });
  return true;
}

namespace {

RenderReach WideSpaceReach(const WideSpaceParams&, uint32_t sampleRate, uint32_t sourceFrames) {
  // 10 ms either way, and the next frame that the interpolation reads.
  const auto shift = static_cast<uint32_t>(sampleRate / 100.0);
  return {.before = shift + 2, .after = shift + 2, .resultFrames = sourceFrames};
}

}  // namespace

const EffectDescriptor kWideSpaceEffect = {
    .cliName = "wide-space",
    .name = {"ワイドスペース", "Wide space"},
    .summary =
        {"左を 10 ミリ秒早く、右を 10 ミリ秒遅く鳴らし、モノラルの音に広がりを出します。",
         "Plays the left 10 ms early and the right 10 ms late: a wide image from a mono sound."},
    .parameters = kWideSpaceParameters.parameters,
    .traits = {.canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kWideSpaceParameters, RenderWideSpace>,
    .reach = ReachWith<kWideSpaceParameters, WideSpaceReach>};
