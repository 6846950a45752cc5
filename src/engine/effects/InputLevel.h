// The input-level slider that surround, hall echo, street echo and chorus share.
#pragma once

#include "effects/EffectParameters.h"
#include "effects/ParameterUnits.h"

template <class P>
constexpr ParameterRow<P> InputLevel(int P::*field) {
  return Slider("input-level", field, 0, 200, 10, 100, kUnitPercent,
                {"効果を加える前の元の音の大きさ。100 でそのままです",
                 "level of the source before the effect; 100 leaves it as it is"});
}
