// Sound-image rotation: the image circles the listener from a start angle at a set speed.
#pragma once

#include "effects/EffectParameters.h"

struct ImageRotateParams {
  bool turnLeft = true;  // radio 1021 checked
  int startAngle = 0;    // slider 1023, degrees -180..180
  int speed = 50;        // slider 1024, 10..100
};

bool RenderImageRotate(const CWaveBuffer& source, CWaveBuffer& result, const ImageRotateParams& p,
                       Reporter& reporter);

extern const EffectDescriptor kImageRotateEffect;
