// The preset file: one control per line as "NAME = VALUE", with the command line's parameter
// names and value texts; '#' starts a comment line. A control it does not name keeps its start
// position.
#pragma once

#include <string>
#include <string_view>

#include "effects/EffectParameters.h"

// What is wrong with a preset file, for a message that names it.
struct PresetProblem {
  std::string path;
  unsigned line = 0;  // 0: the file as a whole
  std::string reason;
};

// "PATH:LINE: REASON", or "PATH: REASON" for the file as a whole.
std::string PresetProblemText(const PresetProblem& problem);

// The file's text for every control's state, the effect named in a comment at its top.
std::string PresetFileText(const EffectDescriptor& effect, const ParameterValues& values);

// Reads a preset file's text into values, one per row of the effect's table. False with
// problem's line and reason (its path is the caller's) when any line is not a value of the
// effect, names a control twice or is not text at all.
bool ParsePresetText(const EffectDescriptor& effect, std::string_view text, ParameterValues& values,
                     PresetProblem& problem);
