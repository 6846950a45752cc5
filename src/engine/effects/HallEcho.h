// Hall echo: a generated train of decaying reflections through the echo engine.
#pragma once

#include "echo/EchoTap.h"
#include "effects/EffectParameters.h"

struct HallEchoParams {
  int inputLevel = 100;  // slider 1049, percent
  int level = 50;        // slider 1026, reverb level V, 0..100
  int time = 20;         // slider 1027, reverb time T, 0..50
  int depth = 90;        // slider 1028, depth S, 0..180
};

// The early echo and the T reflections.
CEchoTapArray HallEchoTaps(const HallEchoParams& p);

bool RenderHallEcho(const CWaveBuffer& source, CWaveBuffer& result, const HallEchoParams& p,
                    RenderContext& context);

extern const EffectDescriptor kHallEchoEffect;
