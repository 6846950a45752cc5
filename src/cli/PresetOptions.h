// The command line's presets: --preset NAME as the starting point of a render's values, and
// --list-presets EFFECT.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effects/EffectParameters.h"

inline constexpr std::string_view kPresetOption = "preset";
inline constexpr std::string_view kListPresetsOption = "list-presets";

// Sets values from the effect's preset of that name (a user's before a factory one); false
// with a usage error when there is none or its file is damaged.
bool ApplyPreset(const EffectDescriptor& effect, const std::optional<std::string>& name,
                 ParameterValues& values, std::string& error);

// The effect's presets, one a line: the factory ones with their titles, then the user's with
// their files. Each user file that does not read is left out and its problem put in damaged.
std::string PresetListText(const EffectDescriptor& effect, std::vector<std::string>& damaged);
