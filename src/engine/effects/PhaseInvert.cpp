// One-side phase inversion render step and descriptor.
// The source with one side negated. The plain algorithm: PhaseInvert() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PhaseInvert.h"

#include "render/FrameFormula.h"

bool RenderPhaseInvert(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                       const PhaseInvertParams& p, Reporter&) {
  // Any count of channels other than one or two is read through its first two.
  if (p.invertedSide == Side::Left) {
    RenderFormula(source, result, wraps, PhaseInvertFrame<true>{});
  } else {
    RenderFormula(source, result, wraps, PhaseInvertFrame<false>{});
  }
  return true;
}

const EffectDescriptor kPhaseInvertEffect = {
    .cliName = "phase-invert",
    .name = {"片側位相反転", "Phase invert"},
    .summary = {"片方のチャンネルの位相を反転します。", "Inverts the phase of one channel."},
    .parameters = kPhaseInvertParameters.parameters,
    .traits = {.canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kPhaseInvertParameters, RenderPhaseInvert>};
