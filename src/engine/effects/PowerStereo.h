// Power-up stereo: each channel minus a share of the other (stereo sources only).
#pragma once

#include "effects/EffectParameters.h"
#include "effects/ParameterUnits.h"

// Start positions are stated in the parameter table only.
struct PowerStereoParams {
  int volume;  // 0..60
};

inline constexpr auto kPowerStereoParameters =
    Parameters(Slider("volume", 1024, &PowerStereoParams::volume, 0, 60, 10, 30, kNoUnit,
                      {"各チャンネルから引く反対側の音の量: 位置 ÷ 120 (60 で半分)",
                       "share of each channel taken from the other: position / 120, half at 60"}));

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, const PowerStereoParams& p,
                       Reporter& reporter);

extern const EffectDescriptor kPowerStereoEffect;
