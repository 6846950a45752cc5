// Wide space: the signal 10 ms early on the left and 10 ms late on the right, with cross-feed.
#pragma once

#include "effects/EffectParameters.h"

struct WideSpaceParams {
  int leftWide = 30;   // slider 1012: cross-feed into the right output
  int rightWide = 30;  // slider 1013: cross-feed into the left output
};

bool RenderWideSpace(const CWaveBuffer& source, CWaveBuffer& result, const WideSpaceParams& p,
                     Reporter& reporter);

extern const EffectDescriptor kWideSpaceEffect;
