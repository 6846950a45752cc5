// 3D sound-image movement render step and parameter table.
#include "effects/ImageMove.h"

#include "audio/Truncate.h"
#include "effects/FrameAccess.h"
#include "effects/RenderThreads.h"
#include "effects/SampleMix.h"

namespace {

// Moves a sound along two charts: each frame is reduced to one sample, panned by the left-right
// chart and joined by a delayed copy whose sign differs between the sides. Render hands over the
// charts by their position in kParameters, so the two entries must keep their order.
// RenderImageMove cuts the output into ranges and each range into runs that share a chart point,
// so the points are looked up once per run.
const ParameterSpec kParameters[] = {
    {.cliName = "left-right",
     .kind = ControlKind::Chart,
     .controlId = 1019,
     .chart = kLeftRightChart},
    {.cliName = "front-back",
     .kind = ControlKind::Chart,
     .controlId = 1020,
     .chart = kFrontBackChart},
};

// 2.5 ms in frames.
constexpr uint32_t kRearDelayDivisor = 400;

// The index is derived from the size of leftRight alone, so a shorter frontBack reads as 0 beyond
// its end.
int32_t PointAt(const std::vector<int32_t>& points, uint32_t index) {
  return index < points.size() ? points[index] : 0;
}

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& values,
            RenderContext& context) {
  return RenderImageMove(source, result, {values[0].points, values[1].points}, context.reporter);
}

}  // namespace

bool RenderImageMove(const CWaveBuffer& source, CWaveBuffer& result, const ImageMoveParams& p,
                     Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const uint32_t frames = result.FrameCount();
  const auto pointCount = static_cast<uint32_t>(p.leftRight.size());
  const uint32_t delay = result.SampleRate() / kRearDelayDivisor;
  // The chart index never falls as i grows, so each point governs one run of frames, found by
  // searching with the very same expression.
  auto pointOf = [&](uint32_t i) {
    // With 1000 frames and 10 points, frame 250 gives 0.25 * 10 = 2.5, so point 2.
    return static_cast<uint32_t>(TruncateToInt32((static_cast<double>(i) / frames) * pointCount));
  };
  auto runEnd = [&](uint32_t from, uint32_t last) {
    const uint32_t k = pointOf(from);
    // The frame at from has point k by definition, so the search starts one later; the result is
    // above from and the caller's loop moves on.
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
  WithFrameAccess(source, result, [&](auto in, auto out) {
    ForEachFrameRange(frames, kRenderRangeFrames, [&](uint32_t first, uint32_t last) {
      for (uint32_t runFirst = first; runFirst < last;) {
        const uint32_t runLast = runEnd(runFirst, last);
        const uint32_t k = pointOf(runFirst);
        const int32_t lr = PointAt(p.leftRight, k);
        const int32_t fb = PointAt(p.frontBack, k);
        for (uint32_t i = runFirst; i < runLast; ++i) {
          const int32_t s = MonoAt(in, i);
          const int32_t sd = MonoAt(in, i - delay);
          int32_t left;
          int32_t right;
          // Only the far side is weakened: lr = -45 leaves left at s and halves right.
          if (lr < 0) {
            left = s;
            right = TruncateToInt32((s / 90.0) * (lr + 90));
          } else {
            left = TruncateToInt32((s / 90.0) * (90 - lr));
            right = s;
          }
          // At fb = 180 the direct sound is whole and the rear part is 0; at fb = 0 the direct
          // sound is halved and the rear part is whole.
          left = TruncateToInt32((left * (fb + 180)) / 360.0);
          right = TruncateToInt32((right * (fb + 180)) / 360.0);
          const int32_t rear = TruncateToInt32(sd * ((180 - fb) / 180.0));
          out.Put(i, left + rear, right - rear);
        }
        runFirst = runLast;
      }
    });
  });
  return true;
}

const EffectDescriptor kImageMoveEffect = {"image-move", 1002,        134,
                                           "3D音像移動", kParameters, Render};
