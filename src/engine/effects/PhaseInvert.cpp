// One-side phase inversion render step and descriptor.
// The source with one side negated. The plain algorithm: PhaseInvert() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PhaseInvert.h"

#include "render/FrameAccess.h"
#include "render/RenderThreads.h"

bool RenderPhaseInvert(const CWaveBuffer& source, CWaveBuffer& result, const PhaseInvertParams& p,
                       Reporter&) {
  // A mono source feeds both sides; any other count is read through its first two channels.
  // A mono source answers its one channel for channel 2, so it feeds both sides.
  const bool invertLeft = p.invertedSide == Side::Left;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& left, int32_t& right) {
        left = in.Get(i, 1);
        right = in.Get(i, 2);
        if (invertLeft) {
          left = -left;
        } else {
          right = -right;
        }
      });
    });
  });
  return true;
}

const EffectDescriptor kPhaseInvertEffect = {
    .cliName = "phase-invert",
    .buttonId = 1009,
    .templateId = 140,
    .caption = "片側位相反転",
    .dialog = DialogKind::Plain,
    .parameters = kPhaseInvertParameters.parameters,
    .render = RenderWith<kPhaseInvertParameters, RenderPhaseInvert>,
    .reach = SameFrameReach};
