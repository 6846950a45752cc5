// Chorus: two sine-swayed delayed voices spread across the sides.
#pragma once

#include "effects/EffectParameters.h"
#include "effects/InputLevel.h"
#include "effects/ParameterUnits.h"

// Start positions are stated in the parameter table only.
struct ChorusParams {
  int inputLevel;  // percent
  int level;       // voice gain / 200
  int delay;       // ms
  int strength;    // sway in frames either way
  int depth;       // cross gain / 400
};

inline constexpr auto kChorusParameters = Parameters(
    Slider("depth", &ChorusParams::depth, 0, 200, 20, 60, kNoUnit,
           {"各ボイスを反対側から引く量: 位置 ÷ 400",
            "share of each voice taken from the other side: position / 400"}),
    Slider("delay", &ChorusParams::delay, 0, 100, 10, 20, kUnitMilliseconds,
           {"二つのボイスの遅れ", "delay of the two voices"}),
    Slider("strength", &ChorusParams::strength, 0, 100, 10, 20, kUnitFrames,
           {"ボイスの遅れが前後に揺れる幅", "how far the voices' delay sways either way"}),
    Slider("level", &ChorusParams::level, 0, 200, 20, 40, kNoUnit,
           {"二つのボイスの大きさ: 位置 ÷ 200", "level of the two voices: position / 200"}),
    InputLevel(&ChorusParams::inputLevel));

bool RenderChorus(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                  const ChorusParams& p, Reporter& reporter);

extern const EffectDescriptor kChorusEffect;
