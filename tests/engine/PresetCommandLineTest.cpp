// orbelle-render's presets: --preset gives the bytes of the same --PARAMs, explicit ones win,
// --list-presets lists them, and a damaged or unknown preset is a usage error that names it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "ControlStates.h"
#include "RenderRun.h"
#include "TestSupport.h"
#include "audio/WaveFile.h"
#include "effects/EffectRegistry.h"
#include "presets/FactoryPresets.h"
#include "presets/ParameterText.h"
#include "presets/PresetFolder.h"
#include "presets/PresetStore.h"

namespace {

namespace fs = std::filesystem;

// Every control as --NAME VALUE, a chart with every one of its points, as a user writes them
// who copies them from the dialog.
std::vector<std::string> ParameterArguments(const EffectDescriptor& effect,
                                            const ParameterValues& values) {
  std::vector<std::string> arguments;
  for (size_t row = 0; row < effect.parameters.size(); ++row) {
    const ParameterSpec& parameter = effect.parameters[row];
    arguments.push_back(std::string("--") + parameter.cliName);
    // Charts are spelt out below and not given to ParameterText, which cuts them to the fewest
    // points: the comparison with a preset would then rest on the same short text on both sides.
    if (parameter.kind != ControlKind::Chart) {
      arguments.push_back(ParameterText(parameter, values[row]));
      continue;
    }
    // Each point goes out as INDEX:VALUE, joined by commas: points 5, 5, 7 give 0:5,1:5,2:7.
    std::string points;
    for (size_t index = 0; index < values[row].points.size(); ++index) {
      points += (index == 0 ? "" : ",") + std::to_string(index) + ":" +
                std::to_string(values[row].points[index]);
    }
    arguments.push_back(points);
  }
  return arguments;
}

// Gives each test a scratch configuration folder and a noise source of its own; the tests place
// presets there and compare the renderer's results byte for byte.
class PresetCommandLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before SavePreset or RunRenderer, since both find the user's presets through this
    // variable. The 1 replaces a value already set, so the presets of whoever runs the tests stay
    // out.
    setenv("XDG_CONFIG_HOME", config.Root().c_str(), 1);
    CWaveBuffer wave;
    std::vector<int32_t> samples(2 * 4000);
    std::mt19937 random(11);
    for (int32_t& sample : samples)
      sample = std::uniform_int_distribution<int>(-9000, 9000)(random);
    FillWave(wave, 2, 8000, 16, samples);
    RecordingReporter reporter;
    ASSERT_TRUE(SaveWave(wave, source, reporter));
  }

  // The result's bytes of a render with these arguments after EFFECT SOURCE OUTPUT.
  std::vector<uint8_t> Rendered(const EffectDescriptor& effect,
                                const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {effect.cliName, source, output};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const RunOutcome outcome = RunRenderer(arguments);
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and so need a void
    // function.
    EXPECT_EQ(outcome.status, 0) << outcome.standardError;
    EXPECT_TRUE(SaysAtMostTheWraps(outcome.standardError)) << outcome.standardError;
    std::vector<uint8_t> bytes = ReadFileBytes(output);
    // Removed once read, so that a later render that writes nothing cannot pass off these bytes as
    // its own.
    fs::remove(output);
    return bytes;
  }

  void WriteText(const fs::path& path, const std::string& text) const {
    fs::create_directories(path.parent_path());
    WriteFileBytes(path.string(), std::vector<uint8_t>(text.begin(), text.end()));
  }
  fs::path PresetPath(const EffectDescriptor& effect, const std::string& name) const {
    return PresetFolder(config.Root(), effect) / (name + ".preset");
  }

  ScratchFolder config;
  // Declared before source and output, whose initialisers call files.Path: members are initialised
  // in the order of declaration.
  ScratchFolder files;
  const std::string source = files.Path("source.wav");
  const std::string output = files.Path("out.wav");
};

TEST_F(PresetCommandLineTest, EveryFactoryPresetGivesTheBytesOfItsParameters) {
  for (const FactoryPreset& preset : AllFactoryPresets()) {
    const EffectDescriptor& effect = *FindEffect(preset.effect);
    ParameterValues values;
    PresetProblem problem;
    ASSERT_TRUE(FactoryPresetValues(effect, preset, values, problem));
    const auto byPreset = Rendered(effect, {"--preset", preset.name});
    const auto byParameters = Rendered(effect, ParameterArguments(effect, values));
    // Two empty results would be equal too, so the comparison below proves something only after
    // this check.
    ASSERT_FALSE(byPreset.empty()) << preset.name;
    EXPECT_TRUE(byPreset == byParameters) << preset.effect << " " << preset.name;
  }
}

TEST_F(PresetCommandLineTest, AUsersDrawnChartsGiveTheBytesOfEveryPoint) {
  const EffectDescriptor& move = *FindEffect("image-move");
  std::mt19937 random(5);
  const ParameterValues values = DrawnValues(move, random);
  std::string error;
  ASSERT_TRUE(SavePreset(move, "drawn", values, error)) << error;
  // The saved file keeps a chart as its fewest points while the arguments list every one, so equal
  // bytes show that the points between are restored exactly. The preset is given here in the form
  // with an equals sign.
  EXPECT_TRUE(Rendered(move, {"--preset=drawn"}) ==
              Rendered(move, ParameterArguments(move, values)));
}

TEST_F(PresetCommandLineTest, AnExplicitParameterWinsWhereverItStands) {
  const EffectDescriptor& wide = *FindEffect("wide-space");
  // The preset widest puts left-wide at 60 and the start position is 30, so the 3 can come from
  // the explicit argument alone, and the 60 on the right from the preset.
  const auto expected = Rendered(wide, {"--left-wide", "3", "--right-wide", "60"});
  EXPECT_TRUE(Rendered(wide, {"--preset", "widest", "--left-wide", "3"}) == expected);
  // Before the preset as well as after it: a parser that applied the arguments strictly in turn
  // would let the preset overwrite the 3 here.
  EXPECT_TRUE(Rendered(wide, {"--left-wide", "3", "--preset", "widest"}) == expected);
  // Without --preset neither presets nor the desktop's last settings count.
  WriteText(config.Root() / "orbelle" / "last" / "wide-space.preset", "left-wide = 3\n");
  WriteText(PresetPath(wide, "default"), "left-wide = 3\n");
  EXPECT_TRUE(Rendered(wide, {}) == Rendered(wide, {"--left-wide", "30", "--right-wide", "30"}));
}

TEST_F(PresetCommandLineTest, TheListHasTheFactoryAndTheUsersPresetsAndNamesTheDamagedOnes) {
  const EffectDescriptor& chorus = *FindEffect("chorus");
  WriteText(PresetPath(chorus, "mine"), "level = 5\n");
  WriteText(PresetPath(chorus, "broken"), "level = 5\ndepth = 500\n");
  const RunOutcome listed = RunRenderer({"--list-presets", "chorus"});
  EXPECT_EQ(listed.status, 0);
  for (const FactoryPreset* preset : FactoryPresetsOf(chorus)) {
    EXPECT_NE(listed.standardOutput.find(std::string(preset->name) + "  "), std::string::npos)
        << listed.standardOutput;
  }
  EXPECT_NE(listed.standardOutput.find("mine  " + PresetPath(chorus, "mine").string() + "\n"),
            std::string::npos)
      << listed.standardOutput;
  EXPECT_EQ(listed.standardOutput.find("broken"), std::string::npos);
  // Position 0 means that standard error begins with the program's name, the path and the line at
  // fault.
  EXPECT_EQ(listed.standardError.find("orbelle-render: " + PresetPath(chorus, "broken").string() +
                                      ":2: "),
            0u)
      << listed.standardError;

  // A damaged and an unknown preset, options without their value, an unknown effect, and
  // --list-presets or --help after a batch's options, where they are refused and not obeyed.
  const struct {
    std::vector<std::string> arguments;
    std::string named;  // what the one line on stderr must name
  } kRefused[] = {
      {{"chorus", source, output, "--preset", "broken"}, PresetPath(chorus, "broken").string()},
      {{"chorus", source, output, "--preset", "nothing"}, "nothing"},
      {{"chorus", source, output, "--preset"}, "--preset"},
      {{"--list-presets"}, "--list-presets"},
      {{"--list-presets", "echo"}, "echo"},
      {{"chorus", "--output-dir", files.Path("batch"), "--list-presets", "chorus", source},
       "--list-presets"},
      {{"chorus", "--output-dir", files.Path("batch"), "--help", "chorus", source}, "--help"},
  };
  for (const auto& test : kRefused) {
    const RunOutcome refused = RunRenderer(test.arguments);
    EXPECT_TRUE(refused.exited);
    EXPECT_EQ(refused.status, 2) << test.named << refused.standardError;
    EXPECT_NE(refused.standardError.find(test.named), std::string::npos) << refused.standardError;
    // No render succeeds earlier in this test, so a result or batch folder found here would come
    // from a refused command.
    EXPECT_FALSE(fs::exists(output));
    EXPECT_FALSE(fs::exists(files.Path("batch")));
  }
}

TEST_F(PresetCommandLineTest, ABatchTakesThePresetAsASingleRenderDoes) {
  const EffectDescriptor& hall = *FindEffect("hall-echo");
  // The 12 follows the preset here and precedes it in the batch; the order must not matter.
  const auto single = Rendered(hall, {"--preset", "small-hall", "--time", "12"});
  const RunOutcome batch = RunRenderer({"hall-echo", "--output-dir", files.Path("batch"), "--time",
                                        "12", "--preset", "small-hall", source});
  ASSERT_EQ(batch.status, 0) << batch.standardError;
  EXPECT_TRUE(ReadFileBytes(files.Path("batch/source.wav")) == single);
}

}  // namespace
