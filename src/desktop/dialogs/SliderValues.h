// What a slider's position means, in words taken from its row of the parameter table: the
// value shown beside the slider, the tooltip beside its thumb while the user moves it, what
// screen readers say of it, and the value the user types in the row's unit.
#pragma once

#include <QString>
#include <optional>

#include "effects/EffectParameters.h"

class QSlider;

// "40 ms", "90°", "120 %", or the bare position where the row names no unit.
QString SliderValueText(const ParameterSpec& slider, int position);

// The position for a typed amount in the row's unit ("40", "40 ms", "-45°"), rounded to the
// nearest step and kept within the row's range; nothing for a text that holds no number.
std::optional<int> SliderPositionOfText(const ParameterSpec& slider, const QString& typed);

// From now on the slider shows its value beside it, and beside its thumb while the user drags
// it or moves it by keys; a double-click or F2 on it opens an editor for a typed value, which
// Enter applies and Escape leaves.
void ShowSliderValues(QSlider* slider, const ParameterSpec& parameter);
