// The bundle under Debian's LV2 tools: lv2_validate finds no error, lv2ls and lv2info find every
// plug-in and port, and lv2apply over a float WAV written by sox gives orbelle-render's samples
// after the plug-in's latency.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "ScratchFolder.h"
#include "ShellCommand.h"
#include "TestHost.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "effects/EffectRegistry.h"

namespace {

// The build passes the bundle's folder in as a macro, so the tools examine the bundle of the same
// build as this test.
const std::string kBundle = ORBELLE_LV2_BUNDLE;
// Put before a tool's name, this sets the variable for that one command, so the trailing space
// matters. LV2_PATH lists folders that hold bundles, not bundles themselves, hence the parent
// folder.
const std::string kToolPath = "LV2_PATH=/usr/lib/lv2:" + kBundle + "/.. ";

// One effect can stand here twice, once for each channel layout; only the URI tells the two apart.
struct Plugin {
  const EffectDescriptor* effect;
  std::string uri;
};

std::vector<Plugin> AllPlugins() {
  std::vector<Plugin> plugins;
  for (const EffectDescriptor* effect : AllEffects()) {
    plugins.push_back({effect, std::string("urn:orbelle:lv2:") + effect->cliName});
    // The mono URI is built from the stereo entry pushed just before, so the two pushes must keep
    // this order.
    if (!effect->traits.stereoOnly) plugins.push_back({effect, plugins.back().uri + "-mono"});
  }
  return plugins;
}

// An LV2 port symbol has to be a valid C identifier, so a name such as a-b becomes a_b.
std::string SymbolOf(const char* cliName) {
  std::string symbol = cliName;
  std::replace(symbol.begin(), symbol.end(), '-', '_');
  return symbol;
}

TEST(DebianTools, ValidateFindsNoError) {
  std::string output;
  // The wildcard stays outside the quotes so that the shell expands it.
  EXPECT_EQ(RunCommand("lv2_validate " + ShellQuote(kBundle) + "/*.ttl 2>&1", output), 0) << output;
  EXPECT_NE(output.find("Found 0 errors"), std::string::npos) << output;
}

TEST(DebianTools, ListAndInfoShowEveryPluginAndPort) {
  std::string listed;
  ASSERT_EQ(RunCommand(kToolPath + "lv2ls", listed), 0);
  for (const Plugin& plugin : AllPlugins()) {
    // The newline makes the match end with the URI; without it the "-mono" line would also satisfy
    // the search for the stereo plug-in.
    EXPECT_NE(listed.find(plugin.uri + "\n"), std::string::npos) << plugin.uri;
    std::string info;
    ASSERT_EQ(RunCommand(kToolPath + "lv2info " + plugin.uri, info), 0) << plugin.uri;
    std::vector<std::string> symbols = {"out_left", "out_right", "latency"};
    for (const ParameterSpec& row : plugin.effect->parameters) {
      // A chart has no port under its own name, so it is left out of the symbols looked for.
      if (row.kind != ControlKind::Chart) symbols.push_back(SymbolOf(row.cliName));
    }
    for (const std::string& symbol : symbols) {
      EXPECT_NE(info.find("Symbol:      " + symbol + "\n"), std::string::npos)
          << plugin.uri << " " << symbol;
    }
  }
}

// One setting away from the start, as lv2apply and orbelle-render each write it.
struct Setting {
  std::string lv2;
  std::string cli;
};

// Takes the first row that yields a setting; an effect without such a row gets two empty strings,
// and both programs run with their start values.
Setting SettingFor(const EffectDescriptor& effect, uint32_t sourceFrames, uint32_t rate) {
  for (const ParameterSpec& row : effect.parameters) {
    if (row.kind == ControlKind::Slider) {
      // A slider from 0 to 100 that starts at 100 goes to 0; one that starts elsewhere goes to
      // 100.
      const int position = row.start == row.maximum ? row.minimum : row.maximum;
      return {"-c " + SymbolOf(row.cliName) + " " + std::to_string(position),
              std::string("--") + row.cliName + " " + std::to_string(position)};
    }
    if (row.kind == ControlKind::RadioPair) {
      // The port takes the number of the choice, the renderer its name.
      return {"-c " + SymbolOf(row.cliName) + " 1",
              std::string("--") + row.cliName + " " + row.choices[1]};
    }
    if (row.kind == ControlKind::Chart) {
      // The plug-in is fed the padded file, so it must be told how long the real source is: 48000
      // frames at 48000 Hz give 1.000000 seconds. The renderer reads the unpadded file and needs
      // no option.
      return {"-c length " + std::to_string(static_cast<double>(sourceFrames) / rate), ""};
    }
  }
  return {};
}

TEST(DebianTools, ApplyEqualsOrbelleRender) {
  ScratchFolder folder;
  constexpr uint32_t kRate = 48000;
  constexpr uint32_t kFrames = 48000;
  TestHost host;
  for (const Plugin& plugin : AllPlugins()) {
    const bool mono = plugin.uri.ends_with("-mono");
    // The padded file is made from this one, so both programs read the same samples up to the
    // silence.
    const std::string source = folder.Path(mono ? "mono.wav" : "stereo.wav");
    const std::string padded = folder.Path(mono ? "mono-padded.wav" : "stereo-padded.wav");
    std::string output;
    // A source, and the same with three seconds of silence after it for the echoes' tails.
    ASSERT_EQ(RunCommand("sox -n -r 48000 -e floating-point -b 32 -c " +
                             std::string(mono ? "1" : "2") + " " + ShellQuote(source) +
                             " synth 1 sine 300-900 pinknoise gain -2 remix - && sox " +
                             ShellQuote(source) + " " + ShellQuote(padded) + " pad 0 3 2>&1",
                         output),
              0)
        << output;
    const Setting setting = SettingFor(*plugin.effect, kFrames, kRate);
    const std::string rendered = folder.Path("render.wav");
    const std::string applied = folder.Path("apply.wav");
    ASSERT_EQ(RunCommand(ShellQuote(ORBELLE_RENDER_PATH) + " " + plugin.effect->cliName + " " +
                             ShellQuote(source) + " " + ShellQuote(rendered) + " " + setting.cli +
                             " 2>&1",
                         output),
              0)
        << output;
    ASSERT_EQ(RunCommand(kToolPath + "lv2apply -i " + ShellQuote(padded) + " -o " +
                             ShellQuote(applied) + " " + setting.lv2 + " " + plugin.uri + " 2>&1",
                         output),
              0)
        << plugin.uri << " " << output;
    // The latency is an output port, so one frame is run to have it written. This instance gets no
    // setting: the comparison relies on a latency that the setting does not change.
    HostedPlugin probe(host, plugin.uri, kRate);
    probe.Activate();
    float silence[2] = {0.0f, 0.0f};
    float outL = 0.0f;
    float outR = 0.0f;
    const float* in[2] = {&silence[0], &silence[1]};
    float* out[2] = {&outL, &outR};
    probe.Run(in, out, 1);
    CWaveBuffer render;
    CWaveBuffer apply;
    ASSERT_TRUE(LoadWave(render, rendered).Loaded());
    ASSERT_TRUE(LoadWave(apply, applied).Loaded());
    // The bytes are compared below, which means a comparison of samples only if lv2apply wrote
    // 32-bit floats.
    ASSERT_EQ(apply.Kind(), SampleKind::kFloat);
    ASSERT_EQ(apply.BitsPerSample(), 32);
    // The output is stereo for mono plug-ins too, so a frame takes 8 bytes and a latency of 100
    // frames would skip 800.
    const size_t frameBytes = 2 * sizeof(float);
    const uint64_t skipped = uint64_t{probe.Latency()} * frameBytes;
    // Keeps memcmp inside the applied data, and fails if the padding was too short for the latency
    // and the tail.
    ASSERT_GE(apply.ByteLength(), render.ByteLength() + skipped) << plugin.uri;
    EXPECT_EQ(std::memcmp(render.Data(), apply.Data() + skipped, render.ByteLength()), 0)
        << plugin.uri << " " << setting.lv2;
  }
}

}  // namespace
