// One user's presets and last settings on disk: listed, read and written in the folders of
// PresetFolder.h. A file that does not read is named with its problem and otherwise ignored.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "effects/EffectParameters.h"
#include "presets/PresetFile.h"

struct PresetListing {
  std::vector<std::string> names;      // the user's presets that read, in byte order
  std::vector<PresetProblem> damaged;  // the files that did not
};

// The user's presets of the effect, each read to see that it can be used.
PresetListing ListUserPresets(const EffectDescriptor& effect);

enum class PresetLookup { Found, Missing, Damaged };

// The user's preset of that name, else the factory one; the problem when it is Damaged.
PresetLookup FindPreset(const EffectDescriptor& effect, const std::string& name,
                        ParameterValues& values, PresetProblem& problem);

bool UserPresetExists(const EffectDescriptor& effect, const std::string& name);
// Writes the user's preset of that name whole or not at all; false with the reason in error.
bool SavePreset(const EffectDescriptor& effect, const std::string& name,
                const ParameterValues& values, std::string& error);

PresetLookup LoadLastSettings(const EffectDescriptor& effect, ParameterValues& values,
                              PresetProblem& problem);
bool StoreLastSettings(const EffectDescriptor& effect, const ParameterValues& values,
                       std::string& error);

// Reads one preset file of the effect; only a regular file of a preset's size is read, so
// that a pipe or device of that name never holds the reader up.
bool ReadPresetFile(const std::filesystem::path& path, const EffectDescriptor& effect,
                    ParameterValues& values, PresetProblem& problem);
