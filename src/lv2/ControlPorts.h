// A control port's value as the row's position: what a host sends is a float, perhaps between
// two positions or outside the range.
#pragma once

#include "effects/EffectParameters.h"

// The lowest and highest positions of a slider or radio-pair row.
int LowestPosition(const ParameterSpec& row);
int HighestPosition(const ParameterSpec& row);

// The nearest position within the range; the start position for NaN.
int PositionFromPort(float value, const ParameterSpec& row);
