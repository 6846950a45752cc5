// One-side phase inversion render step and parameter table.
#include "effects/PhaseInvert.h"

#include "audio/WaveBuffer.h"

namespace {

const ParameterSpec kParameters[] = {
    {.cliName = "side", .kind = ControlKind::RadioPair, .controlId = 1028,
     .secondControlId = 1029, .choices = {"left", "right"}},
};

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& values,
            RenderContext& context) {
  return RenderPhaseInvert(source, result, {values[0].position == 0}, context.reporter);
}

}  // namespace

bool RenderPhaseInvert(const CWaveBuffer& source, CWaveBuffer& result,
                       const PhaseInvertParams& p, Reporter&) {
  // A mono source feeds both sides; any other count is read through its first two channels.
  const bool mono = source.Channels() == 1;
  const uint32_t frames = result.FrameCount();
  for (uint32_t i = 0; i < frames; ++i) {
    const int32_t left = source.GetSample(i, 1);
    const int32_t right = mono ? left : source.GetSample(i, 2);
    result.PutSample(i, p.invertLeft ? -left : left, 1);
    result.PutSample(i, p.invertLeft ? right : -right, 2);
  }
  return true;
}

const EffectDescriptor kPhaseInvertEffect = {"phase-invert", 1009, 140, "片側位相反転",
                                             kParameters, Render};
