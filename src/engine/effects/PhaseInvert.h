// One-side phase inversion: one channel negated.
#pragma once

#include "effects/EffectParameters.h"

// Start positions are stated in the parameter table only.
struct PhaseInvertParams {
  Side invertedSide;
};

inline constexpr auto kPhaseInvertParameters =
    Parameters(RadioPair("side", 1028, 1029, &PhaseInvertParams::invertedSide,
                         {"位相を反転するチャンネル", "the channel whose phase is inverted"}));

bool RenderPhaseInvert(const CWaveBuffer& source, CWaveBuffer& result, const PhaseInvertParams& p,
                       Reporter& reporter);

extern const EffectDescriptor kPhaseInvertEffect;
