// Presets on the command line.
#include "cli/PresetOptions.h"

#include <algorithm>

#include "language/Language.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFolder.h"
#include "presets/PresetStore.h"

namespace {

std::string Text(const char* japanese, const char* english) {
  return InProgramLanguage(japanese, english);
}

// Factory names come first and then the user's names not already there, so a user preset that
// shares a factory name is named once: factory A and B with the user's B and C give "A, B, C".
std::string PresetNames(const EffectDescriptor& effect) {
  std::vector<std::string> names;
  for (const FactoryPreset* preset : FactoryPresetsOf(effect)) names.push_back(preset->name);
  for (const std::string& name : ListUserPresets(effect).names) {
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

}  // namespace

// An absent name, unlike a name that matches nothing, means that --preset came without a value.
// Both errors end with the names that would have worked, so the list is built only on failure.
bool ApplyPreset(const EffectDescriptor& effect, const std::optional<std::string>& name,
                 ParameterValues& values, std::string& error) {
  if (!name) {
    error = "--preset" + Text(" にはプリセットの名前が必要です: ", " needs a preset name: ") +
            PresetNames(effect);
    return false;
  }
  PresetProblem problem;
  switch (FindPreset(effect, *name, values, problem)) {
    case PresetLookup::Found:
      return true;
    // A damaged preset is refused with its own problem text and never replaced by another.
    case PresetLookup::Damaged:
      error = PresetProblemText(problem);
      return false;
    case PresetLookup::Missing:
      break;
  }
  error = std::string(effect.cliName) + Text(" にはプリセット '", " has no preset '") + *name +
          Text("' がありません。プリセット: ", "'; presets: ") + PresetNames(effect);
  return false;
}

// Problems are appended to damaged; what the caller already had there stays.
std::string PresetListText(const EffectDescriptor& effect, std::vector<std::string>& damaged) {
  const PresetListing user = ListUserPresets(effect);
  const auto isUsers = [&](const char* name) {
    return std::find(user.names.begin(), user.names.end(), name) != user.names.end();
  };
  std::string text;
  for (const FactoryPreset* preset : FactoryPresetsOf(effect)) {
    // The user's preset of the same name is listed below with its file, so the factory row would
    // be a second line for one name.
    if (isUsers(preset->name)) continue;
    text += std::string(preset->name) + "  " +
            InProgramLanguage(preset->title.japanese, preset->title.english) + "\n";
  }
  const std::optional<std::filesystem::path> home = ConfigHome();
  for (const std::string& name : user.names) {
    const std::filesystem::path file =
        PresetFolder(*home, effect) / (name + std::string(kPresetExtension));
    text += name + "  " + file.string() + "\n";
  }
  for (const PresetProblem& problem : user.damaged) {
    damaged.push_back(PresetProblemText(problem) + Text(" (使わずにおきます)", " (ignored)"));
  }
  return text;
}
