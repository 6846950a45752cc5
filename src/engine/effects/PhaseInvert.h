// One-side phase inversion: one channel negated.
#pragma once

#include "effects/EffectParameters.h"

struct PhaseInvertParams {
  bool invertLeft = true;  // radio 1028 checked
};

bool RenderPhaseInvert(const CWaveBuffer& source, CWaveBuffer& result, const PhaseInvertParams& p,
                       Reporter& reporter);

extern const EffectDescriptor kPhaseInvertEffect;
