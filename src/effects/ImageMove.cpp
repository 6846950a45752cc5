// 3D sound-image movement render step and parameter table.
#include "effects/ImageMove.h"

#include "audio/Truncate.h"
#include "effects/SampleMix.h"

namespace {

const ParameterSpec kParameters[] = {
    {.cliName = "left-right", .kind = ControlKind::Chart, .controlId = 1019,
     .chart = kLeftRightChart},
    {.cliName = "front-back", .kind = ControlKind::Chart, .controlId = 1020,
     .chart = kFrontBackChart},
};

// 2.5 ms in frames.
constexpr uint32_t kRearDelayDivisor = 400;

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
  const bool stereo = source.Channels() == 2;
  for (uint32_t i = 0; i < frames; ++i) {
    const int32_t s = MonoSample(source, stereo, i);
    const int32_t sd = MonoSample(source, stereo, i - delay);
    const auto k = static_cast<uint32_t>(
        TruncateToInt32((static_cast<double>(i) / frames) * pointCount));
    const int32_t lr = PointAt(p.leftRight, k);
    const int32_t fb = PointAt(p.frontBack, k);
    int32_t left;
    int32_t right;
    if (lr < 0) {
      left = s;
      right = TruncateToInt32((s / 90.0) * (lr + 90));
    } else {
      left = TruncateToInt32((s / 90.0) * (90 - lr));
      right = s;
    }
    left = TruncateToInt32((left * (fb + 180)) / 360.0);
    right = TruncateToInt32((right * (fb + 180)) / 360.0);
    const int32_t rear = TruncateToInt32(sd * ((180 - fb) / 180.0));
    result.PutSample(i, left + rear, 1);
    result.PutSample(i, right - rear, 2);
  }
  return true;
}

const EffectDescriptor kImageMoveEffect = {"image-move", 1002, 134, "3D音像移動", kParameters,
                                           Render};
