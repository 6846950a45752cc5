// Chorus: two sine-swayed delayed voices spread across the sides.
#pragma once

#include "effects/EffectParameters.h"
#include "effects/InputLevel.h"

// Start positions are stated in the parameter table only.
struct ChorusParams {
  int inputLevel;  // percent
  int level;       // voice gain / 200
  int delay;       // ms
  int strength;    // sway in frames either way
  int depth;       // cross gain / 400
};

inline constexpr auto kChorusParameters = Parameters(
    Slider("depth", 1030, &ChorusParams::depth, 0, 200, 20, 60, "",
           "share of each voice taken from the other side: position / 400"),
    Slider("delay", 1028, &ChorusParams::delay, 0, 100, 10, 20, "ms", "delay of the two voices"),
    Slider("strength", 1029, &ChorusParams::strength, 0, 100, 10, 20, "frames",
           "how far the voices' delay sways either way"),
    Slider("level", 1026, &ChorusParams::level, 0, 200, 20, 40, "",
           "level of the two voices: position / 200"),
    InputLevel(&ChorusParams::inputLevel));

bool RenderChorus(const CWaveBuffer& source, CWaveBuffer& result, const ChorusParams& p,
                  Reporter& reporter);

extern const EffectDescriptor kChorusEffect;
