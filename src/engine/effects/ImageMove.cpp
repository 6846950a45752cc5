// 3D sound-image movement render step and descriptor.
// The two charts' 255 points spread over the result: each frame pans the mono mix by the
// left-right point (the far side scaled by (90 − |point|) / 90), scales both sides by
// (front-back + 180) / 360 and adds the mix of 2.5 ms before, scaled by (180 − front-back) / 180,
// to the left and takes it from the right. The plain algorithm: ImageMove() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/ImageMove.h"

#include <algorithm>
#include <type_traits>

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

// 2.5 ms in frames.
constexpr uint32_t kRearDelayDivisor = 400;

int32_t PointAt(const std::vector<int32_t>& points, uint32_t index) {
  return index < points.size() ? points[index] : 0;
}

// One frame from its mono value now and 2.5 ms before; leftward is lr < 0. Truncate must
// equal TruncateToInt32 on the values that arise here, which stay within 2 × 2^23 in size
// while the points keep to the charts' ranges. The direct level's product is a double: on the
// 24-bit scale it passes the int32 range.
template <class Leftward, class Truncate>
ORBELLE_INLINE void MoveFrame(int32_t s, int32_t sd, int32_t lr, int32_t fb, Leftward leftward,
                              Truncate truncate, int32_t& outL, int32_t& outR) {
  int32_t left;
  int32_t right;
  if (leftward) {
    left = s;
    right = truncate((s / 90.0) * (lr + 90));
  } else {
    left = truncate((s / 90.0) * (90 - lr));
    right = s;
  }
  left = truncate((static_cast<double>(left) * (fb + 180)) / 360.0);
  right = truncate((static_cast<double>(right) * (fb + 180)) / 360.0);
  const int32_t rear = truncate(sd * ((180 - fb) / 180.0));
  outL = left + rear;
  outR = right - rear;
}

bool InChartRanges(int32_t lr, int32_t fb) {
  return lr >= kLeftRightChart.minimum && lr <= kLeftRightChart.maximum &&
         fb >= kFrontBackChart.minimum && fb <= kFrontBackChart.maximum;
}

// kBlockFrames frames of a packed layout whose delayed frames lie inside the source, points in
// the charts' ranges. The plain conversion vectorizes and equals TruncateToInt32 there.
ORBELLE_KERNEL(uint32_t, MoveBlock,
               (const uint8_t* __restrict now, const uint8_t* __restrict before,
                uint8_t* __restrict out, PackedLayout layout, int32_t lr, int32_t fb),
               (now, before, out, layout, lr, fb)) {
  const auto truncate = [](double v) ORBELLE_KERNEL_LAMBDA { return static_cast<int32_t>(v); };
  // A loop for each side of the point's branch.
  const auto block = [&](auto frames, auto leftward) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    const SampleBlock<Frames, kBlockFrames> nowSamples(now);
    const SampleBlock<Frames, kBlockFrames> beforeSamples(before);
    return StoreBlock<Frames>(out, [&](uint32_t k, int32_t& left,
                                       int32_t& right) ORBELLE_KERNEL_LAMBDA {
      MoveFrame(nowSamples.Mono(k), beforeSamples.Mono(k), lr, fb, leftward, truncate, left, right);
    });
  };
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    return lr < 0 ? block(frames, std::true_type{}) : block(frames, std::false_type{});
  });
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
  WithFrameAccess(source, result, [&](auto in, auto out) {
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      for (uint32_t runFirst = first; runFirst < last;) {
        const uint32_t runLast = runEnd(runFirst, last);
        const uint32_t k = pointOf(runFirst);
        const int32_t lr = PointAt(p.leftRight, k);
        const int32_t fb = PointAt(p.frontBack, k);
        const auto plain = [&](uint32_t from, uint32_t to) {
          PutFrames(out, from, to, [&](uint32_t i, int32_t& left, int32_t& right) {
            MoveFrame(MonoAt(in, i), MonoAt(in, i - delay), lr, fb, lr < 0, TruncateToInt32, left,
                      right);
          });
        };
        constexpr auto layout = BlockLayoutOf<decltype(in), decltype(out)>();
        if constexpr (layout) {
          // Blocks where the frame and its delayed frame lie inside the source.
          const uint32_t low = InChartRanges(lr, fb) ? delay : runLast;
          ForEachBlock(runFirst, runLast, low, in.Frames(), plain, [&](uint32_t i) {
            out.AddWraps(
                i, MoveBlock(in.FramesAt(i, kBlockFrames), in.FramesAt(i - delay, kBlockFrames),
                             out.FramesAt(i, kBlockFrames), *layout, lr, fb));
          });
        } else {
          plain(runFirst, runLast);
        }
        runFirst = runLast;
      }
    });
  });
  return true;
}

namespace {

RenderReach ImageMoveReach(const ImageMoveParams&, uint32_t sampleRate, uint32_t sourceFrames) {
  // The charts are spread over the whole length.
  return {
      .before = sampleRate / kRearDelayDivisor, .resultFrames = sourceFrames, .needsLength = true};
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
