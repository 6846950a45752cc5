// Power-up stereo: each channel minus a share of the other (stereo sources only).
#pragma once

#include "effects/EffectParameters.h"

// Start positions are stated in the parameter table only.
struct PowerStereoParams {
  int volume;  // 0..60
};

inline constexpr auto kPowerStereoParameters =
    Parameters(Slider("volume", 1024, &PowerStereoParams::volume, 0, 60, 10, 30, "",
                      "share of each channel taken from the other: position / 120, half at 60"));

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, const PowerStereoParams& p,
                       Reporter& reporter);

extern const EffectDescriptor kPowerStereoEffect;
