// Pitch separation render step and parameter table.
#include "effects/PitchSplit.h"

#include "effects/SampleMix.h"

namespace {

const ParameterSpec kParameters[] = {
    {.cliName = "low-side", .kind = ControlKind::RadioPair, .controlId = 1018,
     .secondControlId = 1019, .choices = {"left", "right"}},
};

constexpr int32_t kWindow = 20;
constexpr int32_t kHalfWindow = 10;

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& values,
            RenderContext& context) {
  return RenderPitchSplit(source, result, {values[0].position == 1}, context.reporter);
}

}  // namespace

bool RenderPitchSplit(const CWaveBuffer& source, CWaveBuffer& result, const PitchSplitParams& p,
                      Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const bool stereo = source.Channels() == 2;
  // Frame indexes before the start wrap to large unsigned values, which read as 0.
  auto x = [&](uint32_t frame) { return MonoSample(source, stereo, frame); };
  int32_t sum = 0;
  for (uint32_t k = 0; k < kHalfWindow; ++k) sum += x(k);
  const uint32_t frames = result.FrameCount();
  for (uint32_t j = 0; j < frames; ++j) {
    const int32_t low = sum / kWindow;
    const int32_t high = x(j) - low;
    if (p.highOnLeft) {
      result.PutSample(j, high, 1);
      result.PutSample(j, low, 2);
    } else {
      result.PutSample(j, low, 1);
      result.PutSample(j, high, 2);
    }
    sum -= x(j - kHalfWindow);
    sum += x(j + kHalfWindow);
  }
  return true;
}

const EffectDescriptor kPitchSplitEffect = {"pitch-split", 1001, 133, "音程分離", kParameters,
                                            Render};
