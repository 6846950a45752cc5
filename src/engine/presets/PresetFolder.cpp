// The preset folders and the names allowed in them.
#include "presets/PresetFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace {

namespace fs = std::filesystem;

// Beside ".preset", within the 255 bytes a Linux file name holds.
constexpr size_t kLongestName = 200;

std::optional<fs::path> AbsoluteFolder(const char* text) {
  // An empty variable is treated like an unset one, because its first character is the terminator
  // and not '/'.
  if (text == nullptr || text[0] != '/') return std::nullopt;
  return fs::path(text);
}

std::optional<fs::path> HomeOfUser() {
  // getpwuid returns null when the user has no entry. Its record is shared storage that a later
  // call may overwrite, so the folder is copied into a path at once.
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr ? AbsoluteFolder(entry->pw_dir) : std::nullopt;
}

}  // namespace

std::optional<fs::path> ConfigHome(const EnvironmentReader& read) {
  // XDG_CONFIG_HOME is used as it stands, while a home folder gets ".config" added. The password
  // database is asked only when HOME gives no absolute path.
  if (const auto configured = AbsoluteFolder(read("XDG_CONFIG_HOME"))) return configured;
  std::optional<fs::path> home = AbsoluteFolder(read("HOME"));
  if (!home) home = HomeOfUser();
  if (!home) return std::nullopt;
  return *home / ".config";
}

std::optional<fs::path> ConfigHome() {
  return ConfigHome([](const char* name) { return std::getenv(name); });
}

fs::path PresetFolder(const fs::path& configHome, const EffectDescriptor& effect) {
  return configHome / "orbelle" / "presets" / effect.cliName;
}

fs::path LastSettingsPath(const fs::path& configHome, const EffectDescriptor& effect) {
  return configHome / "orbelle" / "last" / (std::string(effect.cliName) + ".preset");
}

std::string PresetNameProblem(std::string_view name) {
  if (name.empty()) return InProgramLanguage("プリセットの名前がありません", "the name is empty");
  // The size is in bytes and not characters: a Japanese character usually takes three in UTF-8, so
  // about 66 of them fit.
  if (name.size() > kLongestName) {
    return InProgramLanguage("プリセットの名前が長すぎます (", "the name is longer than ") +
           std::to_string(kLongestName) + InProgramLanguage(" バイトまで)", " bytes");
  }
  // This also rules out "." and "..", which name folders.
  if (name[0] == '.') {
    return InProgramLanguage("プリセットの名前は '.' で始められません",
                             "the name must not start with '.'");
  }
  const bool control = std::any_of(name.begin(), name.end(), [](char c) {
    // Where char is signed, the bytes of UTF-8 text beyond ASCII are negative and would count as
    // below 0x20; without the cast, Japanese names would be refused.
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
  if (name.find('/') != std::string_view::npos || control) {
    return InProgramLanguage("プリセットの名前に '/' や制御文字は使えません",
                             "the name must not hold '/' or a control character");
  }
  return {};
}
