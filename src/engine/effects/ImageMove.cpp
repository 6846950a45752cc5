// 3D sound-image movement render step and descriptor.
// The two charts' 255 points spread over the result: each frame pans the mono mix by the
// left-right point (the far side scaled by (90 − |point|) / 90), scales both sides by
// (front-back + 180) / 360 and adds the mix of 2.5 ms before, scaled by (180 − front-back) / 180,
// to the left and takes it from the right. The plain algorithm: ImageMove() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/ImageMove.h"

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/FrameFormula.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"

namespace {

int32_t PointAt(const std::vector<int32_t>& points, uint32_t index) {
  return index < points.size() ? points[index] : 0;
}

}  // namespace

bool RenderImageMove(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                     const ImageMoveParams& p, Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const uint32_t frames = result.FrameCount();
  const auto pointCount = static_cast<uint32_t>(p.leftRight.size());
  const uint32_t delay = ImageMovePlan::From(p, result.SampleRate()).rearDelay;
  // The chart index never falls as i grows, so each point governs one run of frames, found by
  // searching with the very same expression.
  auto pointOf = [&](uint32_t i) {
    return static_cast<uint32_t>(TruncateToInt32((static_cast<double>(i) / frames) * pointCount));
  };
  auto runEnd = [&](uint32_t from, uint32_t last) {
    const uint32_t k = pointOf(from);
    uint32_t low = from + 1;
    uint32_t high = last;
    while (low < high) {
      const uint32_t middle = low + (high - low) / 2;
      if (pointOf(middle) == k) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low;
  };
  WithFrameAccess(source, result, wraps, [&](auto in, auto out) {
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      for (uint32_t runFirst = first; runFirst < last;) {
        const uint32_t runLast = runEnd(runFirst, last);
        const uint32_t k = pointOf(runFirst);
        const int32_t lr = PointAt(p.leftRight, k);
        const int32_t fb = PointAt(p.frontBack, k);
        if (lr < 0) {
          PutFormulaFrames(ImageMoveFrame<true>{lr, fb, delay}, in, out, runFirst, runLast);
        } else {
          PutFormulaFrames(ImageMoveFrame<false>{lr, fb, delay}, in, out, runFirst, runLast);
        }
        runFirst = runLast;
      }
    });
  });
  return true;
}

namespace {

RenderReach ImageMoveReach(const ImageMoveParams& p, uint32_t sampleRate, uint32_t sourceFrames) {
  // The charts are spread over the whole length.
  return {.before = ImageMovePlan::From(p, sampleRate).rearDelay,
          .resultFrames = sourceFrames,
          .needsLength = true};
}

}  // namespace

const EffectDescriptor kImageMoveEffect = {
    .cliName = "image-move",
    .name = {"3D音像移動", "3D movement"},
    .summary = {"音像を二つのタイムチャートに沿って左右・前後に動かします。",
                "Moves the image left and right, front and back, along two time charts."},
    .parameters = kImageMoveParameters.parameters,
    .traits = {.canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kImageMoveParameters, RenderImageMove>,
    .reach = ReachWith<kImageMoveParameters, ImageMoveReach>};
