// What a slider's position means, in words taken from its row of the parameter table: the
// tooltip beside its thumb while the user moves it, and what screen readers say of it.
#pragma once

#include <QString>

#include "effects/EffectParameters.h"

class QSlider;

// "40 ms", "90°", "120 %", or the bare position where the row names no unit.
QString SliderValueText(const ParameterSpec& slider, int position);

// From now on the slider shows its value while the user drags it or moves it by keys.
void ShowSliderValues(QSlider* slider, const ParameterSpec& parameter);
