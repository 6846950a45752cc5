// Every plug-in, driven by the tests' host with random block sizes, equals the engine's offline
// render of the same float source, bit for bit after its latency: with settings changed between
// blocks, a deactivate and activate in mid-stream, two instances at once, and charts carried by
// saved and restored state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "RecordingReporter.h"
#include "TestHost.h"
#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "presets/FactoryPresets.h"

namespace {

// The channels are those of the input; the output has two in each case.
struct PluginCase {
  const EffectDescriptor* effect;
  int channels;
  uint32_t rate;
};

// The URI is also the prefix of the keys for charts and presets, so it must match the bundle's
// spelling exactly.
std::string UriOf(const PluginCase& c) {
  return std::string("urn:orbelle:lv2:") + c.effect->cliName + (c.channels == 1 ? "-mono" : "");
}

std::string SymbolOf(const char* cliName) {
  std::string symbol = cliName;
  std::replace(symbol.begin(), symbol.end(), '-', '_');
  return symbol;
}

// Each effect comes at both rates, in stereo and, unless it is stereo only, in mono as well.
std::vector<PluginCase> AllCases() {
  std::vector<PluginCase> cases;
  for (const uint32_t rate : {48000u, 44100u}) {
    for (const EffectDescriptor* effect : AllEffects()) {
      cases.push_back({effect, 2, rate});
      if (!effect->traits.stereoOnly) cases.push_back({effect, 1, rate});
    }
  }
  return cases;
}

// A source with a tone, noise and a few samples beyond full scale, interleaved.
std::vector<float> Source(uint32_t frames, int channels, uint32_t seed) {
  // The same seed gives the same samples again, so a failing case can be repeated.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
  std::vector<float> samples(size_t{frames} * channels);
  for (size_t i = 0; i < samples.size(); ++i) {
    // The tone runs over the interleaved index, so the left and right samples of a frame are
    // neighbouring points of it and the channels differ. Tone and noise together stay within 0.8.
    samples[i] = 0.5f * std::sin(static_cast<float>(i) * 0.01f) + noise(random);
    // For 30011 mono frames this hits the samples 0, 9973, 19946 and 29919. As 9973 is odd, the
    // hits in a stereo source alternate between left and right.
    if (i % 9973 == 0) samples[i] = 1.5f;
  }
  return samples;
}

// Draws row by row from the caller's generator, so the values depend on the seed and on what was
// drawn before. Both ends of a range can come up.
ParameterValues RandomValues(const EffectDescriptor& effect, std::mt19937& random) {
  // The start values supply the shape, one entry for each row and the number of points in a chart;
  // only the numbers are replaced below.
  ParameterValues values = StartValues(effect);
  for (size_t row = 0; row < values.size(); ++row) {
    const ParameterSpec& parameter = effect.parameters[row];
    if (parameter.kind == ControlKind::Slider) {
      values[row].position =
          std::uniform_int_distribution<int>(parameter.minimum, parameter.maximum)(random);
    } else if (parameter.kind == ControlKind::RadioPair) {
      values[row].position = std::uniform_int_distribution<int>(0, 1)(random);
    } else {
      std::uniform_int_distribution<int32_t> point(parameter.chart.minimum,
                                                   parameter.chart.maximum);
      for (int32_t& p : values[row].points) p = point(random);
    }
  }
  return values;
}

// The offline render of the source with these values: the result's frames, interleaved.
std::vector<float> OfflineRender(const PluginCase& c, const std::vector<float>& source,
                                 const ParameterValues& values) {
  CWaveBuffer wave;
  // The format comes before the resize, because the size of a frame in bytes follows from it.
  wave.SetFormat(c.channels, c.rate, 32, SampleKind::kFloat);
  // EXPECT is used throughout this function because a gtest ASSERT can only return from a void
  // function.
  EXPECT_TRUE(wave.ResizeFrames(static_cast<uint32_t>(source.size() / c.channels)));
  std::memcpy(wave.Data(), source.data(), source.size() * sizeof(float));
  CWaveBuffer result;
  WrapRecord wraps;
  RecordingReporter reporter;
  RenderContext context{reporter};
  // The result has to be prepared from the source before the render step writes into it.
  EXPECT_TRUE(PrepareResult(wave, result, reporter));
  EXPECT_TRUE(RunRenderStep(*c.effect, wave, result, wraps, values, context));
  // The result can be longer than the source, so its size is taken from the buffer. Callers divide
  // it by 2, for a mono source as well, to get frames.
  std::vector<float> rendered(result.ByteLength() / sizeof(float));
  std::memcpy(rendered.data(), result.Data(), result.ByteLength());
  return rendered;
}

// The points as decimal numbers with single spaces between them: 3, -1 and 4 become "3 -1 4", and
// no points give an empty text.
std::string ChartText(const std::vector<int32_t>& points) {
  std::string text;
  for (const int32_t p : points) text += (text.empty() ? "" : " ") + std::to_string(p);
  return text;
}

// Brings the plug-in to the given values by the two routes it has: sliders and radio pairs go to
// their ports, charts into a state that is restored in one go. It is called before activation and
// also between blocks.
void Apply(HostedPlugin& plugin, const PluginCase& c, const ParameterValues& values,
           uint32_t sourceFrames) {
  SavedState charts;
  for (size_t row = 0; row < values.size(); ++row) {
    const ParameterSpec& parameter = c.effect->parameters[row];
    if (parameter.kind == ControlKind::Chart) {
      charts[UriOf(c) + "#" + parameter.cliName] = ChartText(values[row].points);
    } else {
      EXPECT_TRUE(
          plugin.Set(SymbolOf(parameter.cliName), static_cast<float>(values[row].position)));
    }
  }
  if (!charts.empty()) {
    plugin.Restore(charts);
    // The port counts in seconds: 30011 frames at 48000 Hz are about 0.625. Only effects with a
    // chart are expected to have it.
    EXPECT_TRUE(plugin.Set("length", static_cast<float>(sourceFrames) / c.rate));
  }
}

// Block sizes from 1 to 8192, as often small as large.
uint32_t RandomBlock(std::mt19937& random) {
  // Picks a power of two first, then a size within its octave: 3 gives 8 to 15, and 13 gives just
  // 8192 because of the limit. Each octave is equally likely, so small blocks are not crowded out
  // by large ones.
  const int bits = std::uniform_int_distribution<int>(0, 13)(random);
  return std::uniform_int_distribution<uint32_t>(1u << bits,
                                                 std::min(8192u, (2u << bits) - 1))(random);
}

// Feeds the source from its frame first on, then silence, to frames in all, in random blocks;
// before each block, beforeBlock(frame) may change the plug-in's settings, and where it returns
// a frame, the block starts with a transport rolling from that frame. Returns the output,
// interleaved.
template <class BeforeBlock>
std::vector<float> Drive(HostedPlugin& plugin, const std::vector<float>& source, int channels,
                         uint32_t first, uint32_t frames, std::mt19937& random,
                         BeforeBlock&& beforeBlock) {
  std::vector<float> output(size_t{frames} * 2);
  std::vector<float> in[2];
  std::vector<float> out[2];
  const auto sourceFrames = static_cast<uint32_t>(source.size() / channels);
  for (uint32_t done = 0; done < frames;) {
    // The last block is cut to what remains, so exactly the requested number of frames is run.
    const uint32_t block = std::min(RandomBlock(random), frames - done);
    std::optional<int64_t> rolling;
    // Chosen at compile time, since a callback that returns nothing has no value to assign. In
    // that case the block runs without a transport position.
    if constexpr (std::is_void_v<decltype(beforeBlock(done))>) {
      beforeBlock(done);
    } else {
      rolling = beforeBlock(done);
    }
    for (int ch = 0; ch < channels; ++ch) {
      // The block is silent before the copy, so whatever lies past the source's end stays zero. An
      // empty source thus gives silence throughout.
      in[ch].assign(block, 0.0f);
      for (uint32_t i = 0; i < block && first + done + i < sourceFrames; ++i)
        in[ch][i] = source[size_t{first + done + i} * channels + ch];
    }
    // A filler the render is not expected to contain, so that a sample the plug-in leaves
    // unwritten shows up as a difference.
    for (auto& channel : out) channel.assign(block, -7.0f);
    // For a mono plug-in both pointers lead to the first channel, as the second buffer is then
    // empty.
    const float* inputs[2] = {in[0].data(), in[channels - 1].data()};
    float* outputs[2] = {out[0].data(), out[1].data()};
    plugin.Run(inputs, outputs, block, rolling);
    for (uint32_t i = 0; i < block; ++i) {
      // The index counts from the start of this call, not from the source's start: with first at
      // 100, the output for source frame 100 lands in frame 0.
      output[2 * size_t{done + i}] = out[0][i];
      output[2 * size_t{done + i} + 1] = out[1][i];
    }
    done += block;
  }
  return output;
}

// The first result frame where the output after the latency differs from the expected one of
// expected(frame), or -1.
template <class Expected>
int64_t FirstDifference(const std::vector<float>& output, uint32_t latency, uint32_t frames,
                        Expected&& expected) {
  // The output must hold at least latency plus frames frames, as nothing here checks its length.
  // The callers that skip a latency run 20000 extra frames for this.
  for (uint32_t i = 0; i < frames; ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      const float want = expected(i, ch);
      const float got = output[2 * (size_t{i} + latency) + ch];
      // Comparing the bytes is stricter than ==: 0.0 and -0.0 count as different, while a NaN
      // equals one with the same bits.
      if (std::memcmp(&want, &got, sizeof want) != 0) return i;
    }
  }
  return -1;
}

// Chosen over the template only for a const vector. With a non-const one the template would be the
// closer match, and would try to call the vector as a function.
int64_t FirstDifference(const std::vector<float>& output, uint32_t latency, uint32_t frames,
                        const std::vector<float>& render) {
  return FirstDifference(output, latency, frames,
                         [&](uint32_t i, int ch) { return render[2 * size_t{i} + ch]; });
}

// Each test below runs once for every effect, channel layout and rate. The pattern is the same:
// render offline, drive a hosted plug-in over the same source, then compare the two.
class PluginExactness : public ::testing::TestWithParam<PluginCase> {
 protected:
  static TestHost& Host() {
    // Made on first use and shared by all cases, so the host is not set up again for each.
    static TestHost host;
    return host;
  }
  const PluginCase& Case() const { return GetParam(); }
  // Gives each case its own numbers, the same on every run with the same standard library. The
  // tests add small offsets to it so that they do not all draw the same source and settings.
  uint32_t Seed() const {
    return static_cast<uint32_t>(std::hash<std::string>()(UriOf(Case()))) + Case().rate;
  }
  static constexpr uint32_t kSourceFrames = 30011;

  // A source, random settings and their offline render.
  struct Rendered {
    std::vector<float> source;
    ParameterValues values;
    std::vector<float> render;
    uint32_t resultFrames;
  };
  Rendered RandomRender(uint32_t seed, std::mt19937& random) const {
    Rendered rendered;
    rendered.source = Source(kSourceFrames, Case().channels, seed);
    rendered.values = RandomValues(*Case().effect, random);
    rendered.render = OfflineRender(Case(), rendered.source, rendered.values);
    // Two floats make a frame, whatever the number of source channels.
    rendered.resultFrames = static_cast<uint32_t>(rendered.render.size() / 2);
    return rendered;
  }
};

// The output is expected to follow the first render up to the change and the second one from there
// on. Both renders cover the whole source, so the plug-in must sound as if the new settings had
// applied all along.
TEST_P(PluginExactness, SettingsChangedBetweenBlocksTakeEffectFromThatFrame) {
  const PluginCase& c = Case();
  std::mt19937 random(Seed());
  const std::vector<float> source = Source(kSourceFrames, c.channels, Seed());
  const ParameterValues before = RandomValues(*c.effect, random);
  ParameterValues after = RandomValues(*c.effect, random);
  // The charts come from state, not from a port: they stay.
  for (size_t row = 0; row < after.size(); ++row) {
    // Both renders must share the charts, or the second would expect points that the plug-in was
    // not given.
    if (!before[row].points.empty()) after[row].points = before[row].points;
  }
  const std::vector<float> renderBefore = OfflineRender(c, source, before);
  const std::vector<float> renderAfter = OfflineRender(c, source, after);
  const auto resultFrames = static_cast<uint32_t>(renderBefore.size() / 2);
  HostedPlugin plugin(Host(), UriOf(c), c.rate);
  ASSERT_TRUE(plugin.Instantiated());
  Apply(plugin, c, before, kSourceFrames);
  plugin.Activate();
  uint32_t changedAt = 0;
  uint32_t latency = 0;
  const uint32_t changeFrom = kSourceFrames / 2;
  // The extra frames let the result's end come out of the latency; they suffice for a latency of
  // up to 20000 frames.
  const std::vector<float> output =
      Drive(plugin, source, c.channels, 0, resultFrames + 20000, random, [&](uint32_t frame) {
        // Zero means not changed yet, which is unambiguous because changeFrom is 15005. A block is
        // at most 8192 frames, so some have run by then and the latency port has been written.
        if (changedAt == 0 && frame >= changeFrom) {
          changedAt = frame;
          latency = plugin.Latency();
          Apply(plugin, c, after, kSourceFrames);
        }
      });
  ASSERT_NE(changedAt, 0u);
  // Without this the unsigned subtraction below could wrap around.
  ASSERT_GE(changedAt, latency);
  // Output frame n carries result frame n minus the latency. With a change at frame 16000 and a
  // latency of 1000, the new settings show from result frame 15000.
  const uint32_t switchFrame = changedAt - latency;
  // The two results may differ in length, as an effect's tail can depend on its settings; only the
  // frames both have are compared.
  const uint32_t compared = std::min<uint32_t>(resultFrames, renderAfter.size() / 2);
  EXPECT_EQ(FirstDifference(output, latency, compared,
                            [&](uint32_t i, int ch) {
                              return (i < switchFrame ? renderBefore : renderAfter)[2 * i + ch];
                            }),
            -1)
      << "latency " << latency << ", settings changed at result frame " << switchFrame;
}

// The settings are applied once, before the first activation, so they have to survive the restart
// while the audio heard before it must leave no trace.
TEST_P(PluginExactness, RestartsAfterDeactivateAndActivate) {
  const PluginCase& c = Case();
  std::mt19937 random(Seed() + 1);
  const auto [source, values, render, resultFrames] = RandomRender(Seed() + 1, random);
  HostedPlugin plugin(Host(), UriOf(c), c.rate);
  ASSERT_TRUE(plugin.Instantiated());
  Apply(plugin, c, values, kSourceFrames);
  plugin.Activate();
  // A different source of 10003 frames fills the plug-in's memory, so that anything left over
  // after the restart would alter the output.
  const std::vector<float> other = Source(kSourceFrames / 3, c.channels, Seed() + 2);
  Drive(plugin, other, c.channels, 0, kSourceFrames / 3, random, [](uint32_t) {});
  plugin.Deactivate();
  plugin.Activate();
  const std::vector<float> output =
      Drive(plugin, source, c.channels, 0, resultFrames + 20000, random, [](uint32_t) {});
  EXPECT_EQ(FirstDifference(output, plugin.Latency(), resultFrames, render), -1);
}

// Instances that shared any state would disturb each other here, since their sources, settings and
// block sizes all differ.
TEST_P(PluginExactness, TwoInstancesAtOnceEachEqualTheirRender) {
  const PluginCase& c = Case();
  std::mt19937 random(Seed() + 3);
  const std::vector<float> sources[2] = {Source(kSourceFrames, c.channels, Seed() + 3),
                                         Source(kSourceFrames, c.channels, Seed() + 4)};
  const ParameterValues values[2] = {RandomValues(*c.effect, random),
                                     RandomValues(*c.effect, random)};
  HostedPlugin first(Host(), UriOf(c), c.rate);
  HostedPlugin second(Host(), UriOf(c), c.rate);
  ASSERT_TRUE(first.Instantiated() && second.Instantiated());
  HostedPlugin* plugins[2] = {&first, &second};
  // Both are set up and active before either runs, so their lifetimes overlap from the first block
  // on.
  for (int k = 0; k < 2; ++k) {
    Apply(*plugins[k], c, values[k], kSourceFrames);
    plugins[k]->Activate();
  }
  const std::vector<float> renders[2] = {OfflineRender(c, sources[0], values[0]),
                                         OfflineRender(c, sources[1], values[1])};
  const auto resultFrames = static_cast<uint32_t>(renders[0].size() / 2);
  const uint32_t frames = resultFrames + 20000;
  // The second runs a block whenever the first does, each with blocks of its own sizes.
  std::mt19937 secondRandom(Seed() + 5);
  std::vector<float> secondOutput;
  std::vector<float> secondIn[2];
  // Sized for the largest block that RandomBlock returns.
  std::vector<float> secondOut[2] = {std::vector<float>(8192), std::vector<float>(8192)};
  uint32_t secondDone = 0;
  // The callback runs the second instance just before each block of the first, which interleaves
  // the two on one thread.
  const std::vector<float> firstOutput =
      Drive(first, sources[0], c.channels, 0, frames, random, [&](uint32_t) {
        const uint32_t block = std::min(RandomBlock(secondRandom), frames - secondDone);
        // The second has already run all its frames; the first goes on alone.
        if (block == 0) return;
        for (int ch = 0; ch < c.channels; ++ch) {
          secondIn[ch].assign(block, 0.0f);
          for (uint32_t i = 0; i < block && secondDone + i < kSourceFrames; ++i)
            secondIn[ch][i] = sources[1][size_t{secondDone + i} * c.channels + ch];
        }
        const float* inputs[2] = {secondIn[0].data(), secondIn[c.channels - 1].data()};
        float* outputs[2] = {secondOut[0].data(), secondOut[1].data()};
        second.Run(inputs, outputs, block);
        for (uint32_t i = 0; i < block; ++i) {
          secondOutput.push_back(secondOut[0][i]);
          secondOutput.push_back(secondOut[1][i]);
        }
        secondDone += block;
      });
  EXPECT_EQ(FirstDifference(firstOutput, first.Latency(), resultFrames, renders[0]), -1);
  const auto secondFrames = static_cast<uint32_t>(secondOutput.size() / 2);
  // With its own block sizes the second may be behind when the first finishes. This demands that
  // at least half a result came out of it, and keeps the subtraction below from wrapping.
  ASSERT_GE(secondFrames, resultFrames / 2 + second.Latency());
  // Compares what the second got through after its latency, but no more than its own render holds.
  const uint32_t secondCompared =
      std::min<uint32_t>(renders[1].size() / 2, secondFrames - second.Latency());
  EXPECT_EQ(FirstDifference(secondOutput, second.Latency(), secondCompared, renders[1]), -1);
}

// The state is relied on for the charts only: the other positions are set on the restored instance
// port by port, as a host would do.
TEST_P(PluginExactness, SavedStateRestoredIntoAnotherInstanceRendersTheSame) {
  const PluginCase& c = Case();
  std::mt19937 random(Seed() + 6);
  const auto [source, values, render, resultFrames] = RandomRender(Seed() + 6, random);
  HostedPlugin original(Host(), UriOf(c), c.rate);
  ASSERT_TRUE(original.Instantiated());
  Apply(original, c, values, kSourceFrames);
  // Saved before any activation, so the state must be complete without a block having run.
  const SavedState saved = original.Save();
  HostedPlugin restored(Host(), UriOf(c), c.rate);
  ASSERT_TRUE(restored.Instantiated());
  ParameterValues ports = values;
  for (ParameterValue& value : ports) value.points.clear();
  restored.Restore(saved);
  for (size_t row = 0; row < values.size(); ++row) {
    const ParameterSpec& parameter = c.effect->parameters[row];
    if (parameter.kind != ControlKind::Chart)
      restored.Set(SymbolOf(parameter.cliName), static_cast<float>(values[row].position));
  }
  // An empty state stands for an effect without charts, which needs no length.
  if (!saved.empty()) restored.Set("length", static_cast<float>(kSourceFrames) / c.rate);
  restored.Activate();
  const std::vector<float> output =
      Drive(restored, source, c.channels, 0, resultFrames + 20000, random, [](uint32_t) {});
  EXPECT_EQ(FirstDifference(output, restored.Latency(), resultFrames, render), -1);
}

// Here the host makes up for the latency itself, so the output has to line up with the render
// without skipping any frames.
TEST_P(PluginExactness, FollowsTheHostsTransportFromItsPreRoll) {
  const PluginCase& c = Case();
  std::mt19937 random(Seed() + 7);
  const auto [source, values, render, resultFrames] = RandomRender(Seed() + 7, random);
  HostedPlugin plugin(Host(), UriOf(c), c.rate);
  ASSERT_TRUE(plugin.Instantiated());
  Apply(plugin, c, values, kSourceFrames);
  plugin.Activate();
  // The transport stands still a while; then the host plays the latency's frames of the track
  // ahead of its start, and rolls from its first frame, where the output is the track's first.
  const std::vector<float> none;
  // Only silence, for a random number of frames, so that the roll does not start at a fixed point
  // of the plug-in's own block pattern.
  Drive(plugin, none, c.channels, 0, std::uniform_int_distribution<uint32_t>(1, 20000)(random),
        random, [](uint32_t) {});
  // Read after the silence, because the port holds a value only once a block has run.
  const uint32_t latency = plugin.Latency();
  // The pre-roll: source frames 0 up to the latency go in while the transport is not yet rolling.
  // Its output is dropped.
  Drive(plugin, source, c.channels, 0, latency, random, [](uint32_t) {});
  // The input goes on from the latency's frame while the transport says 0, so the input runs ahead
  // of the position by the latency. Only the first block carries a position; the later ones follow
  // on from it.
  const std::vector<float> output =
      Drive(plugin, source, c.channels, latency, resultFrames, random,
            [](uint32_t frame) { return frame == 0 ? std::optional<int64_t>(0) : std::nullopt; });
  // The latency passed is 0, since the pre-roll has already absorbed it.
  EXPECT_EQ(FirstDifference(output, 0, resultFrames, render), -1) << "latency " << latency;
}

// The same preset is read twice, from the factory table for the offline render and from the bundle
// for the plug-in, so this also finds a bundle whose presets differ from the table.
TEST_P(PluginExactness, FactoryPresetsRenderAsTheirSettings) {
  const PluginCase& c = Case();
  const std::vector<float> source = Source(kSourceFrames, c.channels, Seed() + 8);
  std::mt19937 random(Seed() + 8);
  for (const FactoryPreset* preset : FactoryPresetsOf(*c.effect)) {
    ParameterValues values;
    PresetProblem problem;
    ASSERT_TRUE(FactoryPresetValues(*c.effect, *preset, values, problem));
    const std::vector<float> render = OfflineRender(c, source, values);
    HostedPlugin plugin(Host(), UriOf(c), c.rate);
    ASSERT_TRUE(plugin.Instantiated());
    ASSERT_TRUE(plugin.LoadPreset(UriOf(c) + "#preset-" + preset->name)) << preset->name;
    // The source's length is not taken from the preset. The answer is not checked, as this runs
    // for effects without charts too.
    plugin.Set("length", static_cast<float>(kSourceFrames) / c.rate);
    plugin.Activate();
    const auto resultFrames = static_cast<uint32_t>(render.size() / 2);
    const std::vector<float> output =
        Drive(plugin, source, c.channels, 0, resultFrames + 20000, random, [](uint32_t) {});
    EXPECT_EQ(FirstDifference(output, plugin.Latency(), resultFrames, render), -1) << preset->name;
  }
}

// gtest accepts only letters, digits and underscores in these names and wants them unique, hence
// the symbol form and all three parts, as in wide_space_stereo_48000.
std::string CaseName(const ::testing::TestParamInfo<PluginCase>& info) {
  std::string name = SymbolOf(info.param.effect->cliName) +
                     (info.param.channels == 1 ? "_mono_" : "_stereo_") +
                     std::to_string(info.param.rate);
  return name;
}

INSTANTIATE_TEST_SUITE_P(EveryPlugin, PluginExactness, ::testing::ValuesIn(AllCases()), CaseName);

TEST(PluginBundle, HoldsEveryPluginOfTheRegistry) {
  static TestHost host;
  std::vector<std::string> uris = host.PluginUris();
  std::vector<std::string> expected;
  for (const PluginCase& c : AllCases()) {
    // AllCases lists each URI once for every rate; keeping one rate leaves each URI once.
    if (c.rate == 48000) expected.push_back(UriOf(c));
  }
  // Sorted because the order in which the host finds plug-ins does not matter. Comparing the whole
  // lists then reveals missing, extra and doubled ones.
  std::sort(uris.begin(), uris.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(uris, expected);
}

}  // namespace
