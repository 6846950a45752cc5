// Street echo: five user-set echoes through the echo engine.
#pragma once

#include <array>

#include "effects/EffectParameters.h"

struct StreetEchoRow {
  int level;      // 0..200 percent
  int delay;      // 0..100, 10 ms a step
  int pan;        // -90..90
  int frontBack;  // -90 front .. 90 back
};

struct StreetEchoParams {
  int inputLevel = 100;
  std::array<StreetEchoRow, 5> rows = {
      {{100, 10, 0, 90}, {80, 20, 90, 0}, {60, 30, -90, 0}, {40, 40, -90, -90}, {20, 50, 90, -90}}};
};

bool RenderStreetEcho(const CWaveBuffer& source, CWaveBuffer& result, const StreetEchoParams& p,
                      RenderContext& context);

extern const EffectDescriptor kStreetEchoEffect;
