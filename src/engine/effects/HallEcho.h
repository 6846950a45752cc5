// Hall echo: a generated train of decaying reflections through the echo engine.
#pragma once

#include "echo/EchoTap.h"
#include "effects/EffectParameters.h"
#include "effects/InputLevel.h"
#include "effects/ParameterUnits.h"

// Start positions are stated in the parameter table only.
struct HallEchoParams {
  int inputLevel;  // percent
  int level;       // reverb level V, 0..100
  int time;        // reverb time T, 0..50
  int depth;       // depth S, 0..180
};

inline constexpr auto kHallEchoParameters = Parameters(
    Slider("depth", &HallEchoParams::depth, 0, 180, 18, 90, kNoUnit,
           {"反射音が始まる位置の後ろへの深さ: 0 で前、180 で後ろ",
            "how far behind the listener the reflections begin: 0 front, 180 behind"}),
    Slider("level", &HallEchoParams::level, 0, 100, 10, 50, kUnitPercent,
           {"最初のエコーの大きさ。反射音はその半分ほどから始まります",
            "level of the early echo; the reflections start at about half of it"}),
    Slider("time", &HallEchoParams::time, 0, 50, 5, 20, kNoUnit,
           {"反射音の数 (50 ミリ秒ごとに一つ)。最初のエコーの遅れ (ミリ秒) でもあります",
            "number of reflections, one every 50 ms; also the early echo's delay in ms"}),
    InputLevel(&HallEchoParams::inputLevel));

// The early echo and the T reflections.
CEchoTapArray HallEchoTaps(const HallEchoParams& p);

bool RenderHallEcho(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                    const HallEchoParams& p, RenderContext& context);

extern const EffectDescriptor kHallEchoEffect;
