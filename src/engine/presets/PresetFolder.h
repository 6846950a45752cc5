// Where each user's presets live: $XDG_CONFIG_HOME/orbelle/presets/EFFECT/NAME.preset, with
// ~/.config when XDG_CONFIG_HOME is unset, empty or relative; the last settings of each effect
// lie apart in orbelle/last/EFFECT.preset, so that no preset name can reach them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "effects/EffectParameters.h"
#include "language/Language.h"

inline constexpr std::string_view kPresetExtension = ".preset";

// The user's configuration folder, or none when neither the environment nor the password
// database names a home.
std::optional<std::filesystem::path> ConfigHome(const EnvironmentReader& read);
// The same from the process's environment.
std::optional<std::filesystem::path> ConfigHome();

std::filesystem::path PresetFolder(const std::filesystem::path& configHome,
                                   const EffectDescriptor& effect);
std::filesystem::path LastSettingsPath(const std::filesystem::path& configHome,
                                       const EffectDescriptor& effect);

// Why name cannot name a preset file, or "" when it can: it must stay one file inside its
// folder (no '/', no leading '.', no control character) and fit a file name.
std::string PresetNameProblem(std::string_view name);
