// States of an effect's controls for tests: drawn at random as a user might leave them, and
// compared whole.
#pragma once

#include <random>

#include "effects/EffectParameters.h"

enum class Drawing { Anywhere, AwayFromStart };

// Sliders and radio pairs anywhere in their range (or, AwayFromStart, each off its start
// position), charts drawn with a dozen random strokes.
ParameterValues DrawnValues(const EffectDescriptor& effect, std::mt19937& random,
                            Drawing drawing = Drawing::Anywhere);

bool SameValues(const ParameterValues& a, const ParameterValues& b);
