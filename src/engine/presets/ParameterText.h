// A control's state as the text that the command line and preset files give it: a slider's
// position, a radio button's name, a chart's INDEX:VALUE points joined by strokes.
#pragma once

#include <string>
#include <string_view>

#include "effects/EffectParameters.h"

// Reads text into value; false when it is not a value of parameter (out of its range included).
bool ParseParameterText(const ParameterSpec& parameter, std::string_view text,
                        ParameterValue& value);

// The text that ParseParameterText reads back as value. A chart is given by as few points as
// give back exactly its values, so a straight line stays two points.
std::string ParameterText(const ParameterSpec& parameter, const ParameterValue& value);
