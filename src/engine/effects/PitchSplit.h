// Pitch separation: a 20-frame moving average on one side, the remainder on the other.
#pragma once

#include "effects/EffectParameters.h"

// Start positions are stated in the parameter table only.
struct PitchSplitParams {
  Side lowSide;  // the other side hears the remainder
};

inline constexpr auto kPitchSplitParameters =
    Parameters(RadioPair("low-side", &PitchSplitParams::lowSide,
                         {"低音 (20 フレームの移動平均) を鳴らす側。反対側は残りの高音を鳴らします",
                          "the side that hears the low part, a 20-frame moving average; the other "
                          "side hears the rest"}));

bool RenderPitchSplit(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                      const PitchSplitParams& p, Reporter& reporter);

extern const EffectDescriptor kPitchSplitEffect;
