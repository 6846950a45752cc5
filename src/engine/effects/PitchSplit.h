// Pitch separation: a 20-frame moving average on one side, the remainder on the other.
#pragma once

#include "effects/EffectParameters.h"

struct PitchSplitParams {
  bool highOnLeft = false;  // radio 1019 checked
};

bool RenderPitchSplit(const CWaveBuffer& source, CWaveBuffer& result, const PitchSplitParams& p,
                      Reporter& reporter);

extern const EffectDescriptor kPitchSplitEffect;
