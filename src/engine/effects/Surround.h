// Surround: delayed difference signals as left and right rear channels (stereo sources only).
#pragma once

#include "effects/EffectParameters.h"

struct SurroundParams {
  int inputLevel = 100;  // slider 1049, percent
  int leftLevel = 40;    // slider 1025
  int leftDepth = 30;    // slider 1026
  int leftDelay = 40;    // slider 1027, ms
  int rightLevel = 40;   // slider 1028
  int rightDepth = 30;   // slider 1029
  int rightDelay = 80;   // slider 1030, ms
};

bool RenderSurround(const CWaveBuffer& source, CWaveBuffer& result, const SurroundParams& p,
                    Reporter& reporter);

extern const EffectDescriptor kSurroundEffect;
