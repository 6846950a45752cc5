// Chorus: two sine-swayed delayed voices spread across the sides.
#pragma once

#include "effects/EffectParameters.h"

struct ChorusParams {
  int inputLevel = 100;  // slider 1049, percent
  int level = 40;        // slider 1026, voice gain / 200
  int delay = 20;        // slider 1028, ms
  int strength = 20;     // slider 1029, sway in frames either way
  int depth = 60;        // slider 1030, cross gain / 400
};

bool RenderChorus(const CWaveBuffer& source, CWaveBuffer& result, const ChorusParams& p,
                  Reporter& reporter);

extern const EffectDescriptor kChorusEffect;
