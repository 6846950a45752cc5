// One-side phase inversion render step and parameter table.
// The source with one side negated. The plain algorithm: PhaseInvert() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PhaseInvert.h"

#include "render/FrameAccess.h"
#include "render/RenderThreads.h"

namespace {

const ParameterSpec kParameters[] = {
    {.cliName = "side",
     .kind = ControlKind::RadioPair,
     .controlId = 1028,
     .secondControlId = 1029,
     .choices = {"left", "right"}},
};

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& values,
            RenderContext& context) {
  return RenderPhaseInvert(source, result, {values[0].position == 0}, context.reporter);
}

}  // namespace

bool RenderPhaseInvert(const CWaveBuffer& source, CWaveBuffer& result, const PhaseInvertParams& p,
                       Reporter&) {
  // A mono source feeds both sides; any other count is read through its first two channels.
  // A mono source answers its one channel for channel 2, so it feeds both sides.
  WithFrameAccess(source, result, [&](auto in, auto out) {
    ForEachFrameRange(result.FrameCount(), kRenderRangeFrames, [&](uint32_t first, uint32_t last) {
      for (uint32_t i = first; i < last; ++i) {
        const int32_t left = in.Get(i, 1);
        const int32_t right = in.Get(i, 2);
        out.Put(i, p.invertLeft ? -left : left, p.invertLeft ? right : -right);
      }
    });
  });
  return true;
}

const EffectDescriptor kPhaseInvertEffect = {"phase-invert", 1009,        140,
                                             "片側位相反転", kParameters, Render};
