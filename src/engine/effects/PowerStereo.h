// Power-up stereo: each channel minus a share of the other (stereo sources only).
#pragma once

#include "effects/EffectParameters.h"

struct PowerStereoParams {
  int volume = 30;  // slider 1024, 0..60
};

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, const PowerStereoParams& p,
                       Reporter& reporter);

extern const EffectDescriptor kPowerStereoEffect;
