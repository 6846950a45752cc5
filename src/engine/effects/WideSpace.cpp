// Wide space render step and descriptor.
// Each side is the mono mix 10 ms ahead or behind less a share of the other: left = ahead −
// behind × (right width − 30) / 120, right = behind − ahead × (30 − left width) / 120, the shifted
// frames read by linear interpolation. The plain algorithm: WideSpace() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/WideSpace.h"

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/FrameFormula.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"

namespace {

template <class Source>
ORBELLE_INLINE int32_t MonoSampleAt(const Source& source, double position) {
  if (!source.Stereo()) return SampleAt(source, position, 1);
  return MonoMix(SampleAt(source, position, 1), SampleAt(source, position, 2));
}

}  // namespace

bool RenderWideSpace(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                     const WideSpaceParams& p, Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const WideSpacePlan plan = WideSpacePlan::From(p, result.SampleRate());
  // At a rate of whole hundreds both positions are whole frames, where the interpolation's
  // fraction is exactly 0 and it reads the frame itself (0 outside the source, on either side).
  if (plan.wholeShift == plan.shift &&
      uint64_t{result.FrameCount()} + plan.wholeShift < (uint64_t{1} << 31)) {
    RenderFormula(source, result, wraps, plan);
    return true;
  }
  WithFrameAccess(source, result, wraps, [&](auto in, auto out) {
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& left, int32_t& right) {
        plan.Widen(MonoSampleAt(in, i + plan.shift), MonoSampleAt(in, i - plan.shift),
                   TruncateToInt32, left, right);
      });
    });
  });
  return true;
}

namespace {

RenderReach WideSpaceReach(const WideSpaceParams& p, uint32_t sampleRate, uint32_t sourceFrames) {
  // 10 ms either way, and the next frame that the interpolation reads.
  const uint32_t shift = WideSpacePlan::From(p, sampleRate).wholeShift;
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
