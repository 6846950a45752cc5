// The presets every installation has: a few per effect that show what it can do, as plain data
// for every front end (the dialogs, the command line, plug-in preset generators).
#pragma once

#include <span>
#include <vector>

#include "effects/EffectParameters.h"
#include "presets/PresetFile.h"

struct FactoryPreset {
  const char* effect;  // the effect's command-line name
  const char* name;    // what --preset takes; a user's preset of the same name takes its place
  Wording title;       // what the dialogs show
  const char* text;    // in the preset file's own form
};

std::span<const FactoryPreset> AllFactoryPresets();
std::vector<const FactoryPreset*> FactoryPresetsOf(const EffectDescriptor& effect);
// The preset's values for its effect; false with the problem when its text is wrong.
bool FactoryPresetValues(const EffectDescriptor& effect, const FactoryPreset& preset,
                         ParameterValues& values, PresetProblem& problem);
