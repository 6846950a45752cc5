// Presets on disk.
#include "presets/PresetStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "files/TargetFile.h"
#include "language/Language.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFolder.h"

namespace {

namespace fs = std::filesystem;

// Far beyond the longest preset (two charts of every point): anything larger is no preset.
constexpr off_t kLargestPresetFile = 64 * 1024;

// Turns an errno value into words for the user, preferring the text TargetRefusalReason has for it
// and falling back to strerror when that is empty.
std::string SystemReason(int error) {
  if (const std::string refusal = TargetRefusalReason(error); !refusal.empty()) return refusal;
  return std::strerror(error);
}

std::string NoConfigHome() {
  return InProgramLanguage("設定フォルダーがわかりません (HOME も XDG_CONFIG_HOME もありません)",
                           "no configuration folder (neither HOME nor XDG_CONFIG_HOME is set)");
}

// Opens first and judges the open descriptor with fstat, so the file that was checked is the one
// that is read even if the path is replaced meanwhile. On false, reason is set and text holds
// nothing usable.
bool ReadSmallFile(const fs::path& path, std::string& text, std::string& reason) {
  // O_NONBLOCK makes opening a pipe with no writer return at once instead of waiting for one, and
  // O_NOCTTY keeps a terminal from becoming the controlling one.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = SystemReason(errno);
    return false;
  }
  struct stat facts {};
  bool read = false;
  if (fstat(fd, &facts) != 0) {
    reason = SystemReason(errno);
  } else if (!S_ISREG(facts.st_mode)) {
    // This test comes before the size test because st_size is meaningful here only for a regular
    // file.
    reason = InProgramLanguage("通常のファイルではありません", "not a regular file");
  } else if (facts.st_size > kLargestPresetFile) {
    reason = InProgramLanguage("プリセットにしては大きすぎます", "too large for a preset");
  } else {
    text.resize(static_cast<size_t>(facts.st_size));
    size_t done = 0;
    // One read may return fewer bytes than asked, so the loop goes on from done; a signal's
    // interruption is retried, and a return of 0 means the file ended early.
    while (done < text.size()) {
      const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    // Drops the zero bytes left at the end when the file shrank after fstat: 100 bytes expected
    // and 80 read leave a text of 80.
    text.resize(done);
    read = true;
  }
  close(fd);
  return read;
}

// Each missing folder made as the configuration folders are, for the user alone.
bool MakeFolders(const fs::path& folder, std::string& error) {
  // Grows by one part a turn: "/a/b" is tried as "/", "/a" and "/a/b", so each parent exists
  // before its child is made.
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    // EEXIST is the usual case for the upper folders and not a failure.
    if (mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
      error = made.string() + ": " + SystemReason(errno);
      return false;
    }
  }
  return true;
}

// Makes the folders first, since the first preset saved for an effect may find none. Errors read
// as the path, a colon and the reason.
bool WritePresetFile(const fs::path& path, const EffectDescriptor& effect,
                     const ParameterValues& values, std::string& error) {
  if (!MakeFolders(path.parent_path(), error)) return false;
  const std::string text = PresetFileText(effect, values);
  if (WriteTargetFile(path.string(),
                      {{reinterpret_cast<const uint8_t*>(text.data()), text.size()}})) {
    return true;
  }
  error = path.string() + ": " + SystemReason(errno);
  return false;
}

// Gives nullopt both without a configuration folder and for a name PresetNameProblem refuses, so a
// refused name never becomes part of a path. Callers that must tell the two apart check the name
// first.
std::optional<fs::path> UserPresetPath(const EffectDescriptor& effect, const std::string& name) {
  const std::optional<fs::path> home = ConfigHome();
  if (!home || !PresetNameProblem(name).empty()) return std::nullopt;
  return PresetFolder(*home, effect) / (name + std::string(kPresetExtension));
}

PresetLookup ReadIfThere(const fs::path& path, const EffectDescriptor& effect,
                         ParameterValues& values, PresetProblem& problem) {
  std::error_code ignored;
  // symlink_status looks at the link itself, so a link whose target is gone counts as there and
  // comes back Damaged with a reason, not Missing.
  if (!fs::exists(fs::symlink_status(path, ignored))) return PresetLookup::Missing;
  return ReadPresetFile(path, effect, values, problem) ? PresetLookup::Found
                                                       : PresetLookup::Damaged;
}

}  // namespace

bool ReadPresetFile(const fs::path& path, const EffectDescriptor& effect, ParameterValues& values,
                    PresetProblem& problem) {
  problem.path = path.string();
  std::string text;
  if (!ReadSmallFile(path, text, problem.reason)) {
    problem.line = 0;
    return false;
  }
  return ParsePresetText(effect, text, values, problem);
}

PresetListing ListUserPresets(const EffectDescriptor& effect) {
  PresetListing listing;
  const std::optional<fs::path> home = ConfigHome();
  if (!home) return listing;
  std::error_code error;
  // With the error_code overload a folder that cannot be opened gives an empty range, so an effect
  // with no saved presets lists nothing.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(PresetFolder(*home, effect), error)) {
    const std::string file = entry.path().filename().string();
    // The size test also drops a file named by the extension alone, whose preset name would be
    // empty.
    if (file.size() <= kPresetExtension.size() || !file.ends_with(kPresetExtension)) continue;
    const std::string name = file.substr(0, file.size() - kPresetExtension.size());
    // FindPreset could not reach such a file by name, so it is left out of both lists.
    if (!PresetNameProblem(name).empty()) continue;
    ParameterValues values;
    PresetProblem problem;
    if (ReadPresetFile(entry.path(), effect, values, problem)) {
      listing.names.push_back(name);
    } else {
      listing.damaged.push_back(std::move(problem));
    }
  }
  // Directory iteration has no set order; sorting keeps the listing the same from call to call.
  std::sort(listing.names.begin(), listing.names.end());
  std::sort(listing.damaged.begin(), listing.damaged.end(),
            [](const PresetProblem& a, const PresetProblem& b) { return a.path < b.path; });
  return listing;
}

PresetLookup FindPreset(const EffectDescriptor& effect, const std::string& name,
                        ParameterValues& values, PresetProblem& problem) {
  // A user's preset hides a factory one of the same name, even when it is Damaged: the caller then
  // hears of the problem instead of silently getting the factory values. With no user path the
  // search goes straight to the factory presets.
  if (const std::optional<fs::path> path = UserPresetPath(effect, name)) {
    const PresetLookup found = ReadIfThere(*path, effect, values, problem);
    if (found != PresetLookup::Missing) return found;
  }
  for (const FactoryPreset* preset : FactoryPresetsOf(effect)) {
    if (name != preset->name) continue;
    return FactoryPresetValues(effect, *preset, values, problem) ? PresetLookup::Found
                                                                 : PresetLookup::Damaged;
  }
  return PresetLookup::Missing;
}

// Tells only that something lies at the path, so it is true for a damaged preset too.
bool UserPresetExists(const EffectDescriptor& effect, const std::string& name) {
  const std::optional<fs::path> path = UserPresetPath(effect, name);
  std::error_code ignored;
  return path && fs::exists(fs::symlink_status(*path, ignored));
}

bool SavePreset(const EffectDescriptor& effect, const std::string& name,
                const ParameterValues& values, std::string& error) {
  // Checked before UserPresetPath, so that a nullopt from it below can only mean there is no
  // configuration folder.
  if (const std::string problem = PresetNameProblem(name); !problem.empty()) {
    error = problem;
    return false;
  }
  const std::optional<fs::path> path = UserPresetPath(effect, name);
  if (!path) {
    error = NoConfigHome();
    return false;
  }
  return WritePresetFile(*path, effect, values, error);
}

PresetLookup LoadLastSettings(const EffectDescriptor& effect, ParameterValues& values,
                              PresetProblem& problem) {
  const std::optional<fs::path> home = ConfigHome();
  // Having nowhere to look is the same as having nothing stored, whereas StoreLastSettings reports
  // it as an error.
  if (!home) return PresetLookup::Missing;
  return ReadIfThere(LastSettingsPath(*home, effect), effect, values, problem);
}

bool StoreLastSettings(const EffectDescriptor& effect, const ParameterValues& values,
                       std::string& error) {
  const std::optional<fs::path> home = ConfigHome();
  if (!home) {
    error = NoConfigHome();
    return false;
  }
  return WritePresetFile(LastSettingsPath(*home, effect), effect, values, error);
}
