// What the command line says about each effect and parameter, in either language, from the
// wordings of the effects' descriptors.
#pragma once

#include <string>

#include "effects/EffectParameters.h"
#include "language/Language.h"

// The effect's name on the desktop program's buttons ("Wide space", "ワイドスペース").
std::string EffectButtonName(const EffectDescriptor& effect, Language language);
// One line: what the effect does.
std::string EffectSummary(const EffectDescriptor& effect, Language language);
// What a value counts: the row's unit, or for a row without one what its values are.
std::string ParameterUnit(const ParameterSpec& parameter, Language language);
std::string ParameterDescription(const ParameterSpec& parameter, Language language);
// The value a parameter not given takes: its control's start position.
std::string StartText(const ParameterSpec& parameter, Language language);
// Whether every effect and every row of the registry has its texts in both languages.
bool EveryEffectTextIsTranslated();
