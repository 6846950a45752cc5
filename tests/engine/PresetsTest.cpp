// Presets: the file's text both ways (charts included), damaged files named and ignored, names
// that cannot leave their folder, where the configuration folder is, and the factory table.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <random>

#include "ControlStates.h"
#include "FolderSnapshot.h"
#include "TestSupport.h"
#include "effects/EffectRegistry.h"
#include "presets/FactoryPresets.h"
#include "presets/ParameterText.h"
#include "presets/PresetFile.h"
#include "presets/PresetFolder.h"
#include "presets/PresetStore.h"

namespace {

namespace fs = std::filesystem;

// The name must be that of a registered effect, as FindEffect's pointer is dereferenced at once.
const EffectDescriptor& Effect(const char* name) { return *FindEffect(name); }

// The process's configuration folder is a scratch one for each test.
class PresetStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", config.Root().c_str(), 1); }

  fs::path PresetPath(const char* effect, const std::string& name) const {
    return PresetFolder(config.Root(), Effect(effect)) / (name + ".preset");
  }
  // Goes round SavePreset, so that a test can place damaged text, even with zero bytes, or a file
  // that is no preset.
  void WriteText(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
  }

  ScratchFolder config;
};

TEST(PresetTextTest, EveryEffectsValuesComeBackFromTheirFile) {
  std::mt19937 random(2027);
  for (const EffectDescriptor* effect : AllEffects()) {
    // Twenty draws for each effect, from a fixed seed: a text that fails comes back on the next
    // run and is printed whole.
    for (int round = 0; round < 20; ++round) {
      const ParameterValues values = DrawnValues(*effect, random);
      const std::string text = PresetFileText(*effect, values);
      ParameterValues read;
      PresetProblem problem;
      ASSERT_TRUE(ParsePresetText(*effect, text, read, problem))
          << effect->cliName << ": " << problem.line << " " << problem.reason << "\n"
          << text;
      EXPECT_TRUE(SameValues(read, values)) << effect->cliName << "\n" << text;
    }
  }
}

TEST(PresetTextTest, AChartIsWrittenWithTheFewestPointsThatGiveItBack) {
  const ParameterSpec& leftRight = Effect("image-move").parameters[0];
  // A chart has positions 0 to 254, and what matters is the value at each. A lone 0:0 holds to the
  // end, so it is written with 254:0. In the last case the second point at 100 replaces the first:
  // the chart stays at 10 up to 99 and jumps to -50 at 100, which takes both 99:10 and 100:-50 to
  // say.
  const struct {
    const char* drawn;
    const char* written;
  } kCases[] = {
      {"0:-90,254:90", "0:-90,254:90"},
      {"0:0", "0:0,254:0"},
      {"0:-90,127:90,254:-90", "0:-90,127:90,254:-90"},
      {"0:10,100:10,100:-50,254:-50", "0:10,99:10,100:-50,254:-50"},
  };
  for (const auto& test : kCases) {
    ParameterValue value;
    ASSERT_TRUE(ParseParameterText(leftRight, test.drawn, value)) << test.drawn;
    EXPECT_EQ(ParameterText(leftRight, value), test.written) << test.drawn;
  }
}

TEST(PresetTextTest, ADamagedTextIsRefusedWithItsLine) {
  const struct {
    const char* effect;
    std::string text;
    unsigned line;
    const char* named;  // what the reason must name
  } kCases[] = {
      {"wide-space", "left-wide = 10\nright-wide 20\n", 2, "NAME = VALUE"},
      {"wide-space", "# comment\n\nleft-wide = 61\n", 3, "left-wide"},
      {"wide-space", "left-wide = -1\n", 1, "left-wide"},
      {"wide-space", "left-wide = 1x\n", 1, "left-wide"},
      {"wide-space", "left-wide = 5\nleft-wide = 6\n", 2, "twice"},
      {"wide-space", "width = 5\n", 1, "width"},
      {"wide-space", "--left-wide = 5\n", 1, "--left-wide"},
      {"pitch-split", "low-side = middle\n", 1, "low-side"},
      {"image-move", "left-right = 0:-90,255:90\n", 1, "left-right"},
      {"image-move", "front-back = 0:181\n", 1, "front-back"},
      {"image-move", "left-right = 0:-90,,254:90\n", 1, "left-right"},
      {"image-move", "left-right =\n", 1, "left-right"},
      {"wide-space", std::string("left-wide = 5\n\0", 15), 0, "text"},
  };
  // The reasons are searched for English words, and the language is a setting of the whole
  // process.
  SetProgramLanguage(Language::English);
  for (const auto& test : kCases) {
    // Fresh for each case, so that values still empty afterwards show that the parser wrote
    // nothing, even when good lines came before the bad one.
    ParameterValues values;
    PresetProblem problem;
    EXPECT_FALSE(ParsePresetText(Effect(test.effect), test.text, values, problem)) << test.text;
    EXPECT_EQ(problem.line, test.line) << test.text;
    EXPECT_NE(problem.reason.find(test.named), std::string::npos) << problem.reason;
    EXPECT_TRUE(values.empty()) << "a damaged text leaves the values as they were";
  }
  SetProgramLanguage(Language::Japanese);
}

TEST(PresetTextTest, WhatAFileLeavesOutStaysAtItsStartAndSpacesAndCommentsDoNotCount) {
  const EffectDescriptor& surround = Effect("surround");
  ParameterValues values;
  PresetProblem problem;
  ASSERT_TRUE(ParsePresetText(surround, "\r\n  # mine\n\tleft-delay=7 \r\n", values, problem))
      << problem.reason;
  ParameterValues expected = StartValues(surround);
  for (size_t row = 0; row < surround.parameters.size(); ++row) {
    // Found by name and not by a fixed row; the string_view makes this compare characters and not
    // two pointers.
    if (std::string_view(surround.parameters[row].cliName) == "left-delay") {
      expected[row].position = 7;
    }
  }
  EXPECT_TRUE(SameValues(values, expected));
}

TEST(PresetNameTest, OnlyANameThatStaysInItsFolderIsTaken) {
  // An empty answer means that the name is taken. 201 characters are refused here and 200 taken
  // below, and the length 3 keeps the zero byte in its string.
  const std::string kRefused[] = {"",
                                  ".",
                                  "..",
                                  ".hidden",
                                  "a/b",
                                  "../x",
                                  "/etc/passwd",
                                  std::string("a\0b", 3),
                                  "line\nbreak",
                                  "tab\there",
                                  "del\x7f",
                                  std::string(201, 'x')};
  for (const std::string& name : kRefused) {
    EXPECT_NE(PresetNameProblem(name), "") << name;
  }
  // Two dots inside a name, a leading dash, spaces and Japanese are accepted; a leading dot, a
  // slash or a control character is not.
  const std::string kTaken[] = {"My preset", "a..b",  "声の広がり",
                                "x.preset",  "-dash", std::string(200, 'x')};
  for (const std::string& name : kTaken) EXPECT_EQ(PresetNameProblem(name), "") << name;
}

TEST(PresetFolderTest, TheConfigurationFolderFollowsTheXdgRules) {
  const passwd* user = getpwuid(getuid());
  ASSERT_NE(user, nullptr);
  // XDG_CONFIG_HOME counts when it is an absolute path. Unset, empty or relative, it gives way to
  // .config under HOME, and with HOME unset or empty to .config under the home folder of the
  // password database.
  const struct {
    const char* xdg;
    const char* home;
    fs::path expected;
  } kCases[] = {
      {"/cfg", "/home/u", "/cfg"},
      {nullptr, "/home/u", "/home/u/.config"},
      {"", "/home/u", "/home/u/.config"},
      {"relative/cfg", "/home/u", "/home/u/.config"},
      {nullptr, nullptr, fs::path(user->pw_dir) / ".config"},
      {nullptr, "", fs::path(user->pw_dir) / ".config"},
  };
  for (const auto& test : kCases) {
    // The lookup is passed in, so the process's own environment stays as it is. at() throws for a
    // name that is not in the map, so a read of another variable fails the test.
    const std::map<std::string, const char*> environment = {{"XDG_CONFIG_HOME", test.xdg},
                                                            {"HOME", test.home}};
    const auto home = ConfigHome([&](const char* name) { return environment.at(name); });
    ASSERT_TRUE(home.has_value());
    EXPECT_EQ(*home, test.expected) << (test.xdg ? test.xdg : "(unset)");
  }
}

TEST_F(PresetStoreTest, ASavedPresetIsListedAndFoundWithItsCharts) {
  const EffectDescriptor& move = Effect("image-move");
  std::mt19937 random(7);
  const ParameterValues values = DrawnValues(move, random);
  std::string error;
  ASSERT_TRUE(SavePreset(move, "声 の 動き", values, error)) << error;
  EXPECT_TRUE(fs::is_regular_file(PresetPath("image-move", "声 の 動き")));
  // The folders made are the user's alone, as configuration folders are made.
  for (const fs::path folder : {"orbelle", "orbelle/presets", "orbelle/presets/image-move"}) {
    struct stat facts {};
    ASSERT_EQ(stat((config.Root() / folder).c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_EQ(ListUserPresets(move).names, std::vector<std::string>{"声 の 動き"});
  ParameterValues found;
  PresetProblem problem;
  ASSERT_EQ(FindPreset(move, "声 の 動き", found, problem), PresetLookup::Found);
  EXPECT_TRUE(SameValues(found, values));
  EXPECT_EQ(FindPreset(move, "other", found, problem), PresetLookup::Missing);
  // A preset of another effect is not this one's.
  EXPECT_TRUE(ListUserPresets(Effect("wide-space")).names.empty());
}

TEST_F(PresetStoreTest, AnUnsafeNameWritesNothingAnywhere) {
  const fs::path presets = config.Root() / "orbelle" / "presets";
  // Made beforehand so that the escaping paths could be reached: from wide-space, ../escape leads
  // to presets and ../../escape to orbelle. Both lie under config.Root(), where the snapshot would
  // show a new file. It is taken after the folders are made, or they would count as a change.
  fs::create_directories(presets / "wide-space");
  const FolderSnapshot before = SnapshotOf(config.Root());
  const ParameterValues values = StartValues(Effect("wide-space"));
  for (const char* name : {"../escape", "../../escape", ".hidden", "a/b", ""}) {
    std::string error;
    EXPECT_FALSE(SavePreset(Effect("wide-space"), name, values, error)) << name;
    EXPECT_NE(error, "") << name;
  }
  EXPECT_EQ(SnapshotOf(config.Root()), before);
}

TEST_F(PresetStoreTest, ADamagedFileIsNamedAndTheOthersStillList) {
  const EffectDescriptor& wide = Effect("wide-space");
  WriteText(PresetPath("wide-space", "good"), "left-wide = 5\n");
  WriteText(PresetPath("wide-space", "bad"), "left-wide = 5\nright-wide = 99\n");
  // Split into two literals because the hex escape would otherwise take the E as a further digit.
  // The length 6 keeps the two zero bytes at the end.
  WriteText(PresetPath("wide-space", "binary"), std::string("\x7f"
                                                            "ELF\0\0",
                                                            6));
  // By its text this is one long comment, so its size is what must get it refused.
  WriteText(PresetPath("wide-space", "huge"), std::string(100000, '#'));
  fs::create_directories(PresetPath("wide-space", "folder"));
  // An ordinary open of a pipe for reading waits for a writer, and there is none, so a listing
  // that tried it would hang here.
  ASSERT_EQ(mkfifo(PresetPath("wide-space", "pipe").c_str(), 0600), 0);
  WriteText(PresetFolder(config.Root(), wide) / "notes.txt", "not a preset");
  const PresetListing listing = ListUserPresets(wide);
  EXPECT_EQ(listing.names, std::vector<std::string>{"good"});
  // Keyed by file name, so the order in which the folder is read does not matter. A 0 says that
  // the file as a whole is at fault, the 2 that right-wide = 99 is.
  std::map<std::string, unsigned> damaged;
  for (const PresetProblem& problem : listing.damaged) {
    damaged[fs::path(problem.path).filename().string()] = problem.line;
    EXPECT_NE(problem.reason, "") << problem.path;
  }
  const std::map<std::string, unsigned> expected = {{"bad.preset", 2},
                                                    {"binary.preset", 0},
                                                    {"folder.preset", 0},
                                                    {"huge.preset", 0},
                                                    {"pipe.preset", 0}};
  EXPECT_EQ(damaged, expected);
  ParameterValues values;
  PresetProblem problem;
  EXPECT_EQ(FindPreset(wide, "bad", values, problem), PresetLookup::Damaged);
  EXPECT_EQ(PresetProblemText(problem).find(PresetPath("wide-space", "bad").string() + ":2: "), 0u)
      << PresetProblemText(problem);
}

TEST_F(PresetStoreTest, AUsersPresetTakesTheFactoryOnesPlaceAndTheLastSettingsAreNoPreset) {
  const EffectDescriptor& wide = Effect("wide-space");
  ParameterValues values;
  PresetProblem problem;
  ASSERT_EQ(FindPreset(wide, "widest", values, problem), PresetLookup::Found);
  EXPECT_EQ(values[0].position, 60);
  WriteText(PresetPath("wide-space", "widest"), "left-wide = 3\n");
  ASSERT_EQ(FindPreset(wide, "widest", values, problem), PresetLookup::Found);
  EXPECT_EQ(values[0].position, 3);

  // A user's preset exists by now and values still holds its 3, yet neither is taken for the last
  // settings.
  EXPECT_EQ(LoadLastSettings(wide, values, problem), PresetLookup::Missing);
  ParameterValues last = StartValues(wide);
  last[1].position = 44;
  std::string error;
  ASSERT_TRUE(StoreLastSettings(wide, last, error)) << error;
  ASSERT_EQ(LoadLastSettings(wide, values, problem), PresetLookup::Found);
  EXPECT_TRUE(SameValues(values, last));
  EXPECT_EQ(ListUserPresets(wide).names, std::vector<std::string>{"widest"});
}

TEST(FactoryPresetTest, EveryEffectHasAFewThatAllRead) {
  for (const EffectDescriptor* effect : AllEffects()) {
    const auto presets = FactoryPresetsOf(*effect);
    EXPECT_GE(presets.size(), 2u) << effect->cliName;
    std::vector<std::string> names;
    int changing = 0;  // a preset at the start positions shows nothing
    for (const FactoryPreset* preset : presets) {
      ParameterValues values;
      PresetProblem problem;
      EXPECT_TRUE(FactoryPresetValues(*effect, *preset, values, problem))
          << PresetProblemText(problem);
      if (!SameValues(values, StartValues(*effect))) ++changing;
      // A factory name has to pass the rule for users' names, or nobody could save a preset of
      // their own in its place.
      EXPECT_EQ(PresetNameProblem(preset->name), "") << preset->name;
      EXPECT_STRNE(preset->title.japanese, "");
      EXPECT_STRNE(preset->title.english, "");
      names.push_back(preset->name);
    }
    EXPECT_GE(changing, 1) << effect->cliName;
    // Sorted first, since adjacent_find sees equal names when they are neighbours.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << effect->cliName;
  }
  // The loop above starts from the known effects, so an entry with a misspelt effect name might
  // not come up there.
  for (const FactoryPreset& preset : AllFactoryPresets()) {
    EXPECT_NE(FindEffect(preset.effect), nullptr) << preset.effect;
  }
}

}  // namespace
