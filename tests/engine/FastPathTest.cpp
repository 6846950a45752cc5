// The render steps' fast paths against the plain per-sample reference where the fast paths
// differ from a frame-by-frame walk: split into ranges over several threads, the echo engine's
// taps walked inside each frame (with sums that wrap and 8-bit storage after every tap), its
// window of echo input and the fallback past it, and checked products; each in every kernel set
// the processor runs. And the choice of the set itself. Each test walks a table of cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "EachKernelSet.h"
#include "TestSupport.h"
#include "echo/EchoTap.h"
#include "effects/EffectRegistry.h"
#include "effects/RotationGains.h"
#include "reference/ReferenceEffects.h"
#include "render/FrameAccess.h"
#include "render/RenderThreads.h"
#include "render/VectorKernel.h"

namespace {

using reference::RefParams;
using reference::RefTap;
using reference::RefWave;

// Restores the automatic thread count however a test ends.
class ThreadCount {
 public:
  explicit ThreadCount(unsigned count) { SetRenderThreads(count); }
  ~ThreadCount() { SetRenderThreads(0); }
};

// Floats a float source holds now and then: beyond full scale either way, infinities, NaN,
// a negative zero and a subnormal.
constexpr double kFloatSpecials[] = {1.5,
                                     -1.5,
                                     1e10,
                                     -1e10,
                                     std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(),
                                     -0.0,
                                     5e-40};

// Values low..high of the 16-bit scale; a wider wave holds them on its own scale, 256 times
// larger, with random bits below: the low byte a 32-bit integer drops, the fraction of a step
// a float truncates. A float wave holds a special value in about one sample in 64, unless
// told to hold none.
void Fill(RefWave& wave, std::mt19937& rng, int low, int high, bool specials = true) {
  std::uniform_int_distribution<int> value(low, high);
  std::uniform_int_distribution<uint32_t> lowBits(0, 255);
  std::uniform_int_distribution<size_t> special(0, specials ? 63 + std::size(kFloatSpecials) : 63);
  const int width = wave.bits / 8;
  for (size_t slot = 0; slot < wave.bytes.size() / width; ++slot) {
    const int v = value(rng);
    uint64_t stored;
    if (wave.bits == 8) {
      stored = static_cast<uint8_t>((v >> 8) + 128);
    } else if (wave.bits == 16) {
      stored = static_cast<uint16_t>(v);
    } else if (!wave.isFloat) {
      const uint32_t word = static_cast<uint32_t>(v) << 16 | lowBits(rng) << 8 | lowBits(rng);
      stored = word >> (32 - wave.bits);
    } else {
      const size_t pick = special(rng);
      const double x = pick >= 64 ? kFloatSpecials[pick - 64]
                                  : (v * 256 + lowBits(rng) + lowBits(rng) / 256.0) / 8388608.0;
      stored = wave.bits == 32 ? std::bit_cast<uint32_t>(static_cast<float>(x))
                               : std::bit_cast<uint64_t>(x);
    }
    for (int k = 0; k < width; ++k) {
      wave.bytes[slot * width + k] = static_cast<uint8_t>(stored >> (8 * k));
    }
  }
}

RefWave RandomWave(int channels, int bits, uint32_t rate, uint32_t frames, std::mt19937& rng,
                   int low = -32768, int high = 32767, bool isFloat = false, bool specials = true) {
  RefWave wave{.channels = channels, .bits = bits, .rate = rate, .bytes = {}, .isFloat = isFloat};
  wave.ResizeFrames(frames);
  Fill(wave, rng, low, high, specials);
  return wave;
}

// Stores x, as a float wave holds it, into one channel of a frame.
void PutFloat(RefWave& wave, uint32_t frame, int channel, double x) {
  const int width = wave.bits / 8;
  const size_t at = size_t{frame} * wave.BlockAlign() + size_t(channel - 1) * width;
  if (width == 4) {
    const auto word = std::bit_cast<uint32_t>(static_cast<float>(x));
    std::memcpy(wave.bytes.data() + at, &word, sizeof word);
  } else {
    std::memcpy(wave.bytes.data() + at, &x, sizeof x);
  }
}

void LoadInto(const RefWave& wave, CWaveBuffer& buffer) {
  buffer.SetFormat(wave.channels, wave.rate, wave.bits,
                   wave.isFloat ? SampleKind::kFloat : SampleKind::kInteger);
  ASSERT_TRUE(buffer.Resize(static_cast<uint32_t>(wave.bytes.size())));
  if (!wave.bytes.empty()) std::memcpy(buffer.Data(), wave.bytes.data(), wave.bytes.size());
}

// The result's format as the reference prepares it: 64-bit float gives 32-bit float.
void PrepareLike(const RefWave& source, CWaveBuffer& result) {
  const RefWave shape = reference::PreparedResult(source);
  result.SetFormat(2, shape.rate, shape.bits,
                   shape.isFloat ? SampleKind::kFloat : SampleKind::kInteger);
  ASSERT_TRUE(result.ResizeFrames(source.Frames()));
}

// Empty when the engine's result holds exactly the reference's bytes.
std::string Mismatch(const RefWave& expected, const CWaveBuffer& actual) {
  if (expected.bytes.size() != actual.ByteLength()) {
    return "result has " + std::to_string(actual.FrameCount()) + " frames, expected " +
           std::to_string(expected.Frames());
  }
  for (size_t at = 0; at < expected.bytes.size(); ++at) {
    if (expected.bytes[at] != actual.Data()[at]) {
      return "first difference at byte " + std::to_string(at) + " (frame " +
             std::to_string(at / expected.BlockAlign()) + ")";
    }
  }
  return {};
}

// Empty when the engine counted the wrapped stores the reference noted, block by block.
std::string WrapMismatch(const RefWave& expected, const WrapRecord& actual) {
  std::vector<uint32_t> blocks(actual.Blocks().size());
  for (uint32_t frame : expected.wrappedFrames) {
    const size_t block = frame / WrapRecord::kBlockFrames;
    if (block >= blocks.size()) return "a wrap at frame " + std::to_string(frame) + " has no block";
    ++blocks[block];
  }
  if (actual.Total() != expected.wrappedFrames.size()) {
    return std::to_string(actual.Total()) + " wraps counted, expected " +
           std::to_string(expected.wrappedFrames.size());
  }
  for (size_t block = 0; block < blocks.size(); ++block) {
    if (blocks[block] != actual.Blocks()[block]) {
      return "block " + std::to_string(block) + " counts " +
             std::to_string(actual.Blocks()[block]) + ", expected " + std::to_string(blocks[block]);
    }
  }
  return {};
}

// Where a case's controls stand: all at their minima or all at their maxima (charts flat), each
// at a random mix of its ends, start position and values between (charts anywhere), or as given.
enum class At { kMinima, kMaxima, kAnywhere, kGiven };

struct Setting {
  At at;
  RefParams given = {};
};

RefParams ParamsAt(const std::string& effect, const Setting& setting, std::mt19937& rng) {
  if (setting.at == At::kGiven) return setting.given;
  const bool anywhere = setting.at == At::kAnywhere;
  RefParams params;
  for (const reference::RefControl& control : reference::Controls()) {
    if (effect != control.effect) continue;
    std::uniform_int_distribution<int> value(control.minimum, control.maximum);
    const int end = setting.at == At::kMinima ? control.minimum : control.maximum;
    if (control.kind == reference::RefControlKind::Chart) {
      std::vector<int32_t>& chart = params.charts[control.name];
      for (uint32_t k = 0; k < reference::kChartPoints; ++k) {
        chart.push_back(anywhere ? value(rng) : end);
      }
      continue;
    }
    if (!anywhere) {
      params.positions[control.name] = end;
      continue;
    }
    const int pick = std::uniform_int_distribution<int>(0, 3)(rng);
    params.positions[control.name] = pick == 0   ? control.minimum
                                     : pick == 1 ? control.maximum
                                     : pick == 2 ? control.start
                                                 : value(rng);
  }
  return params;
}

ParameterValues EngineValues(const EffectDescriptor& effect, const RefParams& params) {
  ParameterValues values;
  for (const ParameterSpec& parameter : effect.parameters) {
    ParameterValue value;
    if (parameter.kind == ControlKind::Chart) {
      value.points = params.charts.at(parameter.cliName);
    } else {
      value.position = params[parameter.cliName];
    }
    values.push_back(value);
  }
  return values;
}

class FastPathTest : public EachKernelSet {};

INSTANTIATE_TEST_SUITE_P(EveryKernelSet, FastPathTest, testing::ValuesIn(kEveryKernelSet),
                         KernelSetTestName);

// Long enough for several ranges on several threads, and no multiple of a range or a tile.
constexpr uint32_t kLongFrames = 3 * kRenderRangeFrames + 1021;

struct Format {
  int channels;
  int bits;
  uint32_t rate;
  bool isFloat = false;
};
const std::vector<Format> kFormats = {
    {2, 16, 44100},       {1, 8, 22050},        {1, 16, 12345},       {2, 8, 8000},
    {2, 24, 96000},       {1, 24, 11025},       {2, 32, 48000},       {1, 32, 8000},
    {2, 32, 44100, true}, {1, 32, 22050, true}, {2, 64, 96000, true}, {1, 64, 7000, true}};

std::string Describe(const Format& format) {
  return std::to_string(format.channels) + " ch, " + std::to_string(format.bits) +
         (format.isFloat ? " bit float, " : " bit, ") + std::to_string(format.rate) + " Hz";
}

// Stretches of random samples (with a float's special values), of the range's ends (whose
// negation wraps, and whose sums and products pass full scale), of one value held (pitch split's
// window sums then fall on multiples of 20) and, on the 24-bit scale, of values next to its ends,
// each of 1 to 150 frames.
RefWave EdgeWave(const Format& format, uint32_t frames, std::mt19937& rng) {
  const int channels = format.channels;
  RefWave wave =
      RandomWave(channels, format.bits, format.rate, frames, rng, -32768, 32767, format.isFloat);
  const int32_t fullScale = format.bits <= 16 ? 32768 : 8388608;
  const int32_t nearEnds[] = {fullScale - 1,  fullScale - 2, -fullScale,
                              -fullScale + 1, fullScale / 2, -fullScale / 2 - 1};
  std::uniform_int_distribution<int32_t> any(-fullScale, fullScale - 1);
  for (uint32_t f = 0; f < frames;) {
    const uint32_t end = std::min(frames, f + 1 + static_cast<uint32_t>(rng() % 150));
    const int kind = static_cast<int>(rng() % (format.bits <= 16 ? 4 : 5));
    const int32_t held = any(rng);
    for (; f < end; ++f) {
      for (int channel = 1; channel <= channels; ++channel) {
        if (kind == 1) wave.Put(f, rng() % 2 ? -fullScale : fullScale - 1, channel);
        if (kind == 2) wave.Put(f, (f + channel) % 2 ? -fullScale : fullScale - 1, channel);
        if (kind == 3) wave.Put(f, channel == 1 ? held : -held, channel);
        if (kind == 4) wave.Put(f, nearEnds[rng() % std::size(nearEnds)], channel);
      }
    }
  }
  wave.wrappedFrames.clear();
  return wave;
}

// What a case's source holds: random samples over the whole 16-bit scale, or the edge stretches.
enum class Content { kRandom, kEdges };

// One effect renders one source at one setting on each thread count: the result must hold the
// reference's bytes, count the wraps it notes, and be rendered exactly where the effect takes the
// source's channels.
struct RenderCase {
  const EffectDescriptor* effect;
  Format format;
  uint32_t frames;
  Content content;
  Setting setting;
  std::vector<unsigned> threads;
};

// The cases of every effect in every format, length and setting.
struct Grid {
  std::vector<const EffectDescriptor*> effects;
  std::vector<Format> formats;
  std::vector<uint32_t> lengths;
  Content content;
  std::vector<Setting> settings;
  std::vector<unsigned> threads;
};

std::vector<RenderCase> Cases(std::initializer_list<Grid> grids) {
  std::vector<RenderCase> cases;
  for (const Grid& grid : grids) {
    for (const EffectDescriptor* effect : grid.effects) {
      for (const Format& format : grid.formats) {
        for (uint32_t frames : grid.lengths) {
          for (const Setting& setting : grid.settings) {
            cases.push_back({effect, format, frames, grid.content, setting, grid.threads});
          }
        }
      }
    }
  }
  return cases;
}

std::vector<const EffectDescriptor*> EveryEffect(bool onlyWithBlockKernel = false) {
  std::vector<const EffectDescriptor*> effects;
  for (const EffectDescriptor* effect : AllEffects()) {
    if (!onlyWithBlockKernel || effect->traits.hasBlockKernel) effects.push_back(effect);
  }
  return effects;
}

std::string Describe(const RenderCase& c) {
  constexpr const char* kAt[] = {"at minima", "at maxima", "anywhere", "as given"};
  return std::string(c.effect->cliName) + ", " + Describe(c.format) + ", " +
         std::to_string(c.frames) +
         (c.content == Content::kEdges ? " frames of edges" : " frames") + ", controls " +
         kAt[static_cast<int>(c.setting.at)];
}

// Renders the case and adds the wraps the reference noted to wrapped.
void ExpectReferenceResult(const RenderCase& c, std::mt19937& rng, size_t& wrapped) {
  SCOPED_TRACE(Describe(c));
  const Format& f = c.format;
  const RefWave source =
      c.content == Content::kEdges
          ? EdgeWave(f, c.frames, rng)
          : RandomWave(f.channels, f.bits, f.rate, c.frames, rng, -32768, 32767, f.isFloat);
  const RefParams params = ParamsAt(c.effect->cliName, c.setting, rng);
  RefWave expected = reference::PreparedResult(source);
  const bool rendered = reference::Render(c.effect->cliName, source, expected, params);
  EXPECT_EQ(rendered, f.channels == 2 || !c.effect->traits.stereoOnly);
  wrapped += expected.wrappedFrames.size();
  CWaveBuffer engineSource;
  LoadInto(source, engineSource);
  for (unsigned threads : c.threads) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    ThreadCount count(threads);
    CWaveBuffer result;
    PrepareLike(source, result);
    WrapRecord wraps;
    RecordingReporter reporter;
    RenderContext context{reporter};
    ASSERT_EQ(
        c.effect->render(engineSource, result, wraps, EngineValues(*c.effect, params), context),
        rendered);
    ASSERT_EQ(Mismatch(expected, result), "");
    EXPECT_EQ(WrapMismatch(expected, wraps), "");
  }
}

// Walks the cases, stopping at the first whose bytes differ.
std::map<const EffectDescriptor*, size_t> ExpectReferenceResults(
    const std::vector<RenderCase>& cases, uint32_t seed) {
  std::mt19937 rng(seed);
  std::map<const EffectDescriptor*, size_t> wrapped;
  for (const RenderCase& c : cases) {
    ExpectReferenceResult(c, rng, wrapped[c.effect]);
    if (testing::Test::HasFatalFailure()) break;
  }
  return wrapped;
}

TEST_P(FastPathTest, EveryEffectGivesTheSameBytesOnAnyNumberOfThreads) {
  ExpectReferenceResults(Cases({{.effects = EveryEffect(),
                                 .formats = kFormats,
                                 .lengths = {kLongFrames},
                                 .content = Content::kRandom,
                                 .settings = {{At::kAnywhere}},
                                 .threads = {1u, 2u, 3u, kMaxRenderThreads}}}),
                         6);
}

// Full-scale noise with every control at its minimum, then at its maximum, wraps values in every
// effect: through the per-frame mixes, the block kernels and the echo engine alike, in every
// format. Rotation and phase inversion wrap only -32768 turned positive, which such noise holds.
TEST_P(FastPathTest, EveryEffectCountsTheWrapsTheReferenceCounts) {
  const auto wrapped = ExpectReferenceResults(Cases({{.effects = EveryEffect(),
                                                      .formats = kFormats,
                                                      .lengths = {kLongFrames / 2},
                                                      .content = Content::kRandom,
                                                      .settings = {{At::kMinima}, {At::kMaxima}},
                                                      .threads = {1u, 3u}}}),
                                              9);
  for (const auto& [effect, count] : wrapped) {
    EXPECT_EQ(count > 0, effect->traits.canWrap)
        << effect->cliName << (count > 0 ? " wrapped but cannot wrap" : ": the fixture must wrap");
  }
}

// The block kernels at their edges, in each layout at rates where wide space shifts by whole
// frames: lengths just past a kernel's block, past blocks of the wrap record and past a render
// range (so that several threads share the frames), sources at the range's ends, and controls at
// their ends.
TEST_P(FastPathTest, BlockKernelsMatchTheReferenceAtTheirEdges) {
  ExpectReferenceResults(Cases({{.effects = EveryEffect(true),
                                 .formats = {{2, 16, 8000},
                                             {1, 16, 44100},
                                             {2, 8, 1000},
                                             {1, 8, 8000},
                                             {2, 24, 48000},
                                             {1, 24, 8000},
                                             {2, 32, 1000},
                                             {1, 32, 44100},
                                             {2, 32, 8000, true},
                                             {1, 32, 96000, true},
                                             {2, 64, 44100, true},
                                             {1, 64, 1000, true}},
                                 .lengths = {1, 65, 2 * WrapRecord::kBlockFrames + 63,
                                             kRenderRangeFrames + WrapRecord::kBlockFrames + 65},
                                 .content = Content::kEdges,
                                 .settings = {{At::kMinima}, {At::kMaxima}, {At::kAnywhere}},
                                 .threads = {1u, 2u, 3u, 16u}}}),
                         31);
}

// Rotation's bytes, mixed in runs over several threads, against the plain frame-by-frame render:
// the formats with and without a kernel, rates with many turns in the source, starts behind, at
// the side and ahead, and steps so wide that the chain itself covers the frames.
TEST_P(FastPathTest, RotationOnAnyNumberOfThreadsEqualsThePlainRender) {
  const auto rotation = [](int direction, int angle, int speed) {
    return Setting{
        At::kGiven,
        {.positions = {{"direction", direction}, {"start-angle", angle}, {"speed", speed}},
         .charts = {}}};
  };
  // Each length with its formats.
  const auto grid = [&](uint32_t frames, std::vector<Format> formats) {
    return Grid{.effects = {FindEffect("image-rotate")},
                .formats = std::move(formats),
                .lengths = {frames},
                .content = Content::kRandom,
                .settings = {rotation(0, 0, 50), rotation(1, -180, 100), rotation(0, 90, 10),
                             rotation(1, -45, 73)},
                .threads = {1u, 2u, 3u, kMaxRenderThreads}};
  };
  ExpectReferenceResults(
      Cases({grid(kLongFrames, {{2, 16, 8000}, {1, 8, 44100}}),
             grid(70001, {{1, 16, 11025},
                          {2, 8, 22050},
                          {2, 24, 48000},
                          {2, 32, 22050},
                          {2, 32, 11025, true}}),
             grid(3001, {{2, 16, 7}, {1, 24, 7}}), grid(1001, {{1, 8, 3}, {1, 64, 3, true}})}),
      21);
}

// The echo engine renders source with taps at inputLevel on each thread count: the result must
// hold the reference's bytes, count its wraps and show its progress texts.
struct EchoCase {
  std::string what;
  RefWave source;
  std::vector<RefTap> taps;
  int inputLevel;
  std::vector<unsigned> threads = {1u, 3u};
};

void ExpectEchoesMatch(const EchoCase& c) {
  SCOPED_TRACE(c.what);
  RefWave expected = reference::PreparedResult(c.source);
  std::vector<std::string> expectedTexts;
  reference::RenderEchoTaps(c.source, expected, c.taps, c.inputLevel, &expectedTexts);
  CWaveBuffer source;
  LoadInto(c.source, source);
  CEchoTapArray taps;
  for (const RefTap& tap : c.taps) taps.push_back({tap.level, tap.delayMs, tap.pan, tap.frontBack});
  for (unsigned threads : c.threads) {
    ThreadCount count(threads);
    CWaveBuffer result;
    PrepareLike(c.source, result);
    WrapRecord wraps;
    class Texts : public ProgressText {
     public:
      void SetText(const std::string& text) override { texts.push_back(text); }
      std::vector<std::string> texts;
    } progress;
    ASSERT_TRUE(taps.Render(source, result, wraps, &progress, c.inputLevel));
    EXPECT_EQ(Mismatch(expected, result), "") << threads << " threads";
    EXPECT_EQ(WrapMismatch(expected, wraps), "") << threads << " threads";
    EXPECT_EQ(progress.texts, expectedTexts);
  }
}

// A float wave that holds `before` in every sample up to frame `step` and `after` from there.
RefWave SteppedFloat(int channels, uint32_t frames, uint32_t step, double before, double after) {
  RefWave wave{.channels = channels, .bits = 32, .rate = 8000, .bytes = {}, .isFloat = true};
  wave.ResizeFrames(frames);
  for (uint32_t f = 0; f < frames; ++f) {
    for (int ch = 1; ch <= channels; ++ch) PutFloat(wave, f, ch, f < step ? before : after);
  }
  return wave;
}

// Taps anywhere in the ranges the dialogs give them.
std::vector<RefTap> RandomTaps(std::mt19937& rng, int count, int longestMs) {
  std::vector<RefTap> taps;
  for (int k = 0; k < count; ++k) {
    taps.push_back({std::uniform_int_distribution<int>(0, 200)(rng),
                    std::uniform_int_distribution<int>(0, longestMs)(rng),
                    std::uniform_int_distribution<int>(-90, 90)(rng),
                    std::uniform_int_distribution<int>(0, 180)(rng)});
  }
  return taps;
}

TEST_P(FastPathTest, EchoTapsInsideEachFrameMatchThePassPerTap) {
  std::mt19937 rng(3);
  const EchoCase cases[] = {
      {"51 taps over several windows and ranges", RandomWave(2, 16, 44100, kLongFrames, rng),
       RandomTaps(rng, 51, 2600), 100},
      {"mono 8 bit, loud", RandomWave(1, 8, 22050, kLongFrames, rng), RandomTaps(rng, 21, 1040),
       200},
      {"taps of every kind, odd rate",
       RandomWave(1, 16, 12345, 40000, rng),
       {{0, 0, 0, 0},
        {100, 0, 0, 0},
        {50, 0, -90, 180},
        {200, 2600, 90, 180},
        {0, 700, 0, 90},
        {37, 10, 45, 17}},
       137},
      {"no taps", RandomWave(2, 8, 8000, 5000, rng), {}, 150},
      {"silent taps only, still lengthened",
       RandomWave(2, 16, 44100, 3000, rng),
       {{0, 500, -90, 0}, {0, 900, 90, 0}},
       100},
      // Past a million frames between the nearest and the farthest delay, each tap reads the
      // source for itself instead of from a shared window.
      {"delays too far apart for a window",
       RandomWave(2, 16, 1'000'000, 3000, rng),
       {{80, 0, -30, 40}, {60, 1100, 30, 160}, {90, 3, 0, 180}},
       120},
      {"float, delays too far apart for a window, silent taps between and last",
       RandomWave(2, 32, 1'000'000, 3000, rng, -32768, 32767, true),
       {{80, 0, -30, 40}, {0, 700, 0, 0}, {160, 1100, 30, 160}, {90, 3, 0, 180}, {0, 2, 0, 0}},
       200},
      // Products that might leave 32 bits are checked one by one: the loudest tap's gain of
      // 10000 × 330 / 360 at input level 200 passes 2^29 / 32768 / 2 = 8192. This quiet source
      // keeps the products inside, so the reference's plain conversion holds.
      {"gains large enough to be checked",
       RandomWave(1, 16, 8000, 4000, rng, -60, 60),
       {{1'000'000, 5, 20, 30}, {100, 7, 0, 0}},
       200},
      // Past an input gain of 65535 the scaled source itself is checked sample by sample.
      {"input level large enough to be checked",
       RandomWave(2, 16, 8000, 4000, rng, -60, 60),
       {{20, 5, -40, 30}, {10, 9, 90, 0}},
       7'000'000},
      // A float result holds every sum as it is, beyond full scale too, while the next tap adds
      // to the sum as read back, limited to full scale.
      {"float stereo, loud", RandomWave(2, 32, 48000, kLongFrames, rng, -32768, 32767, true),
       RandomTaps(rng, 23, 1500), 200},
      {"64-bit float mono", RandomWave(1, 64, 8000, 30000, rng, -32768, 32767, true),
       RandomTaps(rng, 9, 2600), 170},
      {"24 bit, loud", RandomWave(2, 24, 96000, kLongFrames, rng), RandomTaps(rng, 19, 700), 200},
      {"32 bit mono", RandomWave(1, 32, 22050, 40000, rng), RandomTaps(rng, 11, 2000), 120},
      // The in-phase echo 10 ms late pushes a sum past full scale, the next tap's anti-phase
      // copy of the same frames takes it back: a float result reads the sum limited between.
      {"float, beyond full scale and back",
       RandomWave(2, 32, 8000, 20000, rng, -32768, 32767, true),
       {{100, 10, 0, 0}, {100, 0, 0, 180}, {30, 3, 60, 20}},
       200},
      {"24 bit, beyond full scale and back",
       RandomWave(1, 24, 8000, 20000, rng),
       {{100, 10, 0, 0}, {100, 0, 0, 180}, {30, 3, 60, 20}},
       200},
      // A silent tap reads the sum limited and stores it so: as the last it changes a float
      // result's bytes, between others only what it passes on, which is limited anyway.
      {"float, a silent tap last",
       RandomWave(2, 32, 11025, 9000, rng, -32768, 32767, true),
       {{200, 0, 0, 0}, {150, 4, -90, 90}, {0, 9, 0, 0}},
       200},
      {"float, silent taps between and last",
       RandomWave(1, 64, 11025, 9000, rng, -32768, 32767, true),
       {{0, 2, 0, 0},
        {200, 0, 0, 0},
        {0, 1, 0, 0},
        {0, 30, 90, 180},
        {180, 6, 20, 0},
        {0, 0, 0, 0},
        {0, 7, 0, 0}},
       200},
      // Over whole groups of frames the first pass of eight taps leaves the left sums beyond
      // full scale, and the first tap of the next pass, which reads them limited, takes them
      // back inside the range.
      {"float, a pass that starts beyond full scale",
       SteppedFloat(2, 5000, 2000, -0.3, 0.3),
       {{40, 0, -90, 0},
        {40, 0, -90, 0},
        {40, 0, -90, 0},
        {40, 0, -90, 0},
        {40, 0, -90, 0},
        {40, 0, -90, 0},
        {40, 0, -90, 0},
        {40, 0, -90, 0},
        {200, 250, -90, 0}},
       100},
      // With no silent tap at the end, the last sum beyond full scale is stored as it is.
      {"float, the last sum kept beyond full scale",
       RandomWave(2, 32, 11025, 9000, rng, -32768, 32767, true),
       {{0, 0, 0, 0}, {200, 0, 0, 0}, {200, 1, 0, 0}},
       200},
  };
  for (const EchoCase& c : cases) ExpectEchoesMatch(c);
}

// The walk adds the taps of a tile eight at a time, 8 or 16 frames together, and adds a group of
// frames again, tap by tap, where its sums leave the result's range anywhere: the 16-bit range,
// or the 24-bit one of the wider results, where a float result holds its last sum as it is and
// the next tap reads it limited. Every remainder of taps after a pass, two passes and a bit, of
// every kind, on a quiet source whose loud bursts push a few groups out of range and back: at
// the start, across the ends of the threads' ranges, and at the very end, where the sums of a
// tile's frames past its range leave the range too. A float source's bursts hold full scale,
// values just beyond it, 1.5, infinities and NaN.
TEST_P(FastPathTest, EchoTapsAddedTogetherMatchThePassPerTapAtEveryEdge) {
  const std::vector<RefTap> kinds = {
      {90, 40, -90, 120},  // hard left with its back copy
      {70, 95, 90, 60},    // hard right with its back copy
      {120, 5, 0, 0},      // centred in front: one product for both sides
      {45, 130, 35, 150},  // all three products
      {0, 210, 20, 90},    // silent
      {160, 0, -90, 0},    // hard left alone
      {55, 300, -17, 0},   // both sides, no back copy
  };
  constexpr double kLoudFloats[] = {1.0,
                                    -1.0,
                                    1.0000001,
                                    -1.0000001,
                                    1.5,
                                    -1.5,
                                    std::numeric_limits<double>::infinity(),
                                    -std::numeric_limits<double>::infinity(),
                                    std::numeric_limits<double>::quiet_NaN()};
  std::mt19937 rng(15);
  const auto burstSource = [&](const Format& format) {
    RefWave source =
        RandomWave(format.channels, format.bits, format.rate, 2 * kRenderRangeFrames + 4321, rng,
                   -2500, 2500, format.isFloat, false);
    const int32_t fullScale = format.bits <= 16 ? 32768 : 8388608;
    for (uint32_t burst :
         {0u, 9000u, kRenderRangeFrames - 300, 2 * kRenderRangeFrames - 5, source.Frames() - 40}) {
      for (uint32_t f = burst; f < std::min(burst + 37, source.Frames()); ++f) {
        for (int ch = 1; ch <= format.channels; ++ch) {
          if (format.isFloat) {
            PutFloat(source, f, ch, kLoudFloats[(f + ch) % std::size(kLoudFloats)]);
          } else {
            source.Put(f, f % 3 == 0 ? -fullScale : fullScale - 1, ch);
          }
        }
      }
    }
    source.wrappedFrames.clear();
    return source;
  };
  // Every kind in turn, each tap a little later than the one before.
  const auto tapsOfKinds = [&](size_t count) {
    std::vector<RefTap> taps;
    for (size_t k = 0; k < count; ++k) {
      RefTap tap = kinds[(k * 3 + count) % kinds.size()];
      tap.delayMs += static_cast<int32_t>(7 * k);
      taps.push_back(tap);
    }
    return taps;
  };
  const struct {
    Format format;
    std::vector<size_t> tapCounts;
  } rows[] = {{{1, 16, 22050}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17}},
              {{2, 16, 22050}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17}},
              {{1, 8, 22050}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17}},
              {{2, 8, 22050}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 16, 17}},
              {{1, 24, 22050}, {1, 7, 9, 17}},
              {{2, 24, 22050}, {1, 7, 9, 17}},
              {{1, 32, 22050}, {8, 17}},
              {{2, 32, 22050}, {8, 17}},
              {{1, 32, 22050, true}, {1, 3, 7, 8, 9, 17}},
              {{2, 32, 22050, true}, {1, 3, 7, 8, 9, 17}},
              {{1, 64, 22050, true}, {7, 9}},
              {{2, 64, 22050, true}, {7, 9}}};
  for (const auto& row : rows) {
    const RefWave source = burstSource(row.format);
    for (size_t count : row.tapCounts) {
      ExpectEchoesMatch({Describe(row.format) + ", " + std::to_string(count) + " taps",
                         source,
                         tapsOfKinds(count),
                         100,
                         {1u, 2u, 3u, kMaxRenderThreads}});
    }
  }
}

// Full-scale square waves at input level 200 and levels of 200: dry values and every tap push
// the sums far beyond the 16-bit range, so they wrap after the dry pass and after taps.
TEST_P(FastPathTest, EchoSumsThatWrapAndEightBitStorageAfterEveryTap) {
  const auto square = [](int bits, uint32_t rate) {
    RefWave source{.channels = 2, .bits = bits, .rate = rate, .bytes = {}};
    source.ResizeFrames(9000);
    for (uint32_t f = 0; f < source.Frames(); ++f) {
      const int32_t v = (f / 37) % 2 == 0 ? 32767 : -32768;
      source.Put(f, v, 1);
      source.Put(f, (f / 53) % 3 == 0 ? v : -v, 2);
    }
    return source;
  };
  std::vector<RefTap> loudTaps;
  for (int k = 0; k < 12; ++k) loudTaps.push_back({200 - 7 * k, 13 * k, k % 3 * 60 - 60, 15 * k});
  std::mt19937 rng(8);
  const RefWave eight = RandomWave(1, 8, 8000, 2000, rng);
  const std::vector<RefTap> smallTaps = {{37, 1, 0, 0}, {61, 2, 0, 0}, {23, 3, 0, 0}};
  const EchoCase cases[] = {
      {"16 bit", square(16, 8000), loudTaps, 200},
      {"8 bit", square(8, 8000), loudTaps, 200},
      {"8 bit, small gains", eight, smallTaps, 100},
      // Each tap on its own through the tap kernel, up to the last frame of a tile cut short
      // by the result's end, where every sum wraps.
      {"16 bit, delays too far apart for a window",
       square(16, 1'000'000),
       {{200, 0, -30, 40}, {200, 1100, 30, 160}},
       200},
  };
  for (const EchoCase& c : cases) ExpectEchoesMatch(c);

  // The small gains' fixture is one where storage after every tap matters: a walk that kept
  // 16-bit sums and stored 8 bits only at the end would be caught.
  RefWave sixteen{.channels = 1, .bits = 16, .rate = 8000, .bytes = {}};
  sixteen.ResizeFrames(eight.Frames());
  for (uint32_t f = 0; f < eight.Frames(); ++f) sixteen.Put(f, eight.Get(f, 1), 1);
  RefWave perTap = reference::PreparedResult(eight);
  reference::RenderEchoTaps(eight, perTap, smallTaps, 100);
  RefWave wide = reference::PreparedResult(sixteen);
  reference::RenderEchoTaps(sixteen, wide, smallTaps, 100);
  int differing = 0;
  for (uint32_t f = 0; f < perTap.Frames(); ++f) {
    const int32_t once = (wide.Get(f, 1) >> 8) << 8;
    differing += once != perTap.Get(f, 1);
  }
  EXPECT_GT(differing, 100);
}

// Mix adds one tap to what the result holds; tap by tap after a dry-only Render it must give
// what Render gives with all taps at once. A float result stores each tap's sum as it is and
// the next Mix reads it back limited, as Render's next tap reads the sum it holds.
TEST_P(FastPathTest, MixTapByTapEqualsRenderingAllTaps) {
  std::mt19937 rng(11);
  const struct {
    int bits;
    bool isFloat;
  } formats[] = {{16, false}, {8, false}, {24, false}, {32, true}};
  for (const auto& [bits, isFloat] : formats) {
    SCOPED_TRACE(std::to_string(bits) + (isFloat ? " bit float" : " bit"));
    const RefWave wave =
        RandomWave(2, bits, 22050, 2 * kRenderRangeFrames + 77, rng, -32768, 32767, isFloat);
    CWaveBuffer source;
    LoadInto(wave, source);
    CEchoTapArray taps;
    for (const RefTap& tap : RandomTaps(rng, 7, 1500)) {
      taps.push_back({tap.level, tap.delayMs, tap.pan, tap.frontBack});
    }
    CWaveBuffer together;
    PrepareLike(wave, together);
    WrapRecord wraps;
    ASSERT_TRUE(taps.Render(source, together, wraps, nullptr, 90));

    CWaveBuffer oneByOne;
    PrepareLike(wave, oneByOne);
    const CEchoTapArray longestOnly = {
        {0,
         std::max_element(taps.begin(), taps.end(),
                          [](auto& x, auto& y) { return x.delayMs < y.delayMs; })
             ->delayMs,
         0, 0}};
    ASSERT_TRUE(longestOnly.Render(source, oneByOne, wraps, nullptr, 90));
    for (const EchoTap& tap : taps) tap.Mix(source, oneByOne, wraps, 90);
    ASSERT_EQ(oneByOne.ByteLength(), together.ByteLength());
    EXPECT_EQ(std::memcmp(oneByOne.Data(), together.Data(), together.ByteLength()), 0);
  }
}

TEST(KernelChoiceTest, TheStartingSetIsTheNamedOneButNeverWiderThanTheProcessorRuns) {
  struct Case {
    const char* requested;
    bool avx2;
    bool avx512;
    KernelSet expected;
  };
  const Case cases[] = {
      {nullptr, true, true, KernelSet::kAvx512},     {nullptr, true, false, KernelSet::kAvx2},
      {nullptr, false, false, KernelSet::kBaseline}, {"baseline", true, true, KernelSet::kBaseline},
      {"avx2", true, true, KernelSet::kAvx2},        {"avx512", true, true, KernelSet::kAvx512},
      {"avx512", true, false, KernelSet::kAvx2},     {"avx2", false, false, KernelSet::kBaseline},
      {"", true, true, KernelSet::kAvx512},          {"AVX2", true, true, KernelSet::kAvx512},
      {"sse", true, false, KernelSet::kAvx2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartingKernelSet(c.requested, c.avx2, c.avx512), c.expected)
        << (c.requested ? c.requested : "(unset)") << ", avx2 " << c.avx2 << ", avx512 "
        << c.avx512;
  }
}

TEST(KernelChoiceTest, OnlyASetTheProcessorRunsBecomesActive) {
  const KernelSet started = ActiveKernelSet();
  EXPECT_TRUE(KernelSetSupported(KernelSet::kBaseline));
  for (KernelSet set : {KernelSet::kBaseline, KernelSet::kAvx2, KernelSet::kAvx512}) {
    SCOPED_TRACE(KernelSetName(set));
    const KernelSet before = ActiveKernelSet();
    EXPECT_EQ(UseKernelSet(set), KernelSetSupported(set));
    EXPECT_EQ(ActiveKernelSet(), KernelSetSupported(set) ? set : before);
    EXPECT_EQ(KernelSetNamed(KernelSetName(set)), set);
  }
  UseKernelSet(started);
}

// The rotation's gains follow one double addition per frame; cut into closed-form runs they must
// stay the very same doubles, through the turns ahead, the wraps behind and every binade the
// moving gain passes, for every rate, speed and start.
TEST(RotationGainsTest, RunsAreTheChainOfAdditions) {
  struct Case {
    uint32_t rate;
    int speed, angle;
    bool turnLeft;
  };
  std::vector<Case> cases;
  for (uint32_t rate : {1u, 7u, 8000u, 11025u, 12345u, 44100u, 96000u, 192000u}) {
    for (int speed : {10, 37, 100}) {
      for (int angle : {-180, -90, -1, 0, 45, 90, 180}) {
        for (bool turnLeft : {true, false}) cases.push_back({rate, speed, angle, turnLeft});
      }
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, speed " + std::to_string(c.speed) + ", angle " +
                 std::to_string(c.angle) + (c.turnLeft ? ", left" : ", right"));
    RotationState chain{c.turnLeft, 1.0, 1.0, 0.0, 0.0};
    if (c.angle < 0) {
      chain.gainR = c.angle / 90.0 + 1.0;
    } else {
      chain.gainL = 1.0 - c.angle / 90.0;
    }
    const double step = (static_cast<double>(c.speed) / c.rate) / 10.0;
    const bool rightFirst = chain.gainL > chain.gainR;
    (rightFirst ? chain.deltaR : chain.deltaL) = (rightFirst == c.turnLeft ? -step : step);
    // Two whole turns and a little more.
    const auto frames = static_cast<uint32_t>(
        std::min<uint64_t>(2 * 40 * uint64_t{c.rate} / c.speed + 3, 1'600'000));
    std::vector<GainRun> runs;
    // Only steps as wide as the gains' range (a few frames a second) leave the frames to the
    // chain.
    const bool planned = PlanGainRuns(chain, frames, runs);
    ASSERT_EQ(planned, c.rate >= 8000);
    if (!planned) continue;
    ASSERT_FALSE(runs.empty());
    ASSERT_EQ(runs[0].first, 0u);
    size_t run = 0;
    int turns = 0;
    for (uint32_t i = 0; i < frames; ++i) {
      if (run + 1 < runs.size() && runs[run + 1].first == i) ++run;
      const uint32_t k = i - runs[run].first;
      ASSERT_EQ(RunGainL(runs[run], k), chain.gainL) << "frame " << i;
      ASSERT_EQ(RunGainR(runs[run], k), chain.gainR) << "frame " << i;
      const double movingL = chain.deltaL;
      AdvanceRotation(chain);
      turns += movingL != chain.deltaL;
    }
    ASSERT_EQ(run + 1, runs.size());
    // A turn ahead and a wrap behind in each whole turn.
    EXPECT_GE(turns, 3);
  }
}

// A step exactly halfway between two multiples of the moving gain's unit rounds to even, frame by
// frame differently: no closed form holds, so a long stretch of such frames is left to the chain.
TEST(RotationGainsTest, AStepHalfwayBetweenUnitsIsLeftToTheChain) {
  const double unit = 0x1p-53;  // of the binade [0.5, 1)
  std::vector<GainRun> runs;
  EXPECT_FALSE(PlanGainRuns({true, 0.5, 1.0, 0x1p-20 + unit / 2, 0.0}, 4000, runs));
  EXPECT_TRUE(PlanGainRuns({true, 0.5, 1.0, 0x1p-20 + unit, 0.0}, 4000, runs));
  EXPECT_EQ(runs.size(), 1u);
}

// The direct writers of the wide results against PutSample and GetSample, on the values where
// their rules part: the 24-bit wrap and its ends, floats that round or lie beyond full scale,
// and the ends of 32 bits. PutFrames counts the wraps, block by block, as PutSample does.
TEST(WideResultTest, StoresReadsBackAndCountsAsPutSampleDoes) {
  constexpr int32_t kValues[] = {0,         1,         -1,        8388607,  8388608,   -8388608,
                                 -8388609,  16777215,  16777216,  16777217, -16777217, 12345678,
                                 -98765432, INT32_MAX, INT32_MIN, 255,      -256,      100000007};
  constexpr uint32_t kFrames = std::size(kValues);
  const struct {
    int bits;
    SampleKind kind;
  } formats[] = {{24, SampleKind::kInteger}, {32, SampleKind::kInteger}, {32, SampleKind::kFloat}};
  for (const auto& format : formats) {
    SCOPED_TRACE(std::to_string(format.bits) +
                 (format.kind == SampleKind::kFloat ? " bit float" : " bit"));
    CWaveBuffer expected;
    CWaveBuffer byPut;
    CWaveBuffer byStored;
    for (CWaveBuffer* wave : {&expected, &byPut, &byStored}) {
      wave->SetFormat(2, 48000, format.bits, format.kind);
      // Frames a block of the wrap record apart, so that a count in the wrong block shows.
      ASSERT_TRUE(wave->ResizeFrames(kFrames * WrapRecord::kBlockFrames));
    }
    WrapRecord expectedWraps;
    expectedWraps.Cover(0, expected.FrameCount());
    WrapRecord byPutWraps;
    WrapRecord byStoredWraps;
    for (uint32_t k = 0; k < kFrames; ++k) {
      const uint32_t frame = k * WrapRecord::kBlockFrames;
      const int32_t left = kValues[k];
      const int32_t right = kValues[kFrames - 1 - k];
      expectedWraps.Add(frame,
                        expected.PutSample(frame, left, 1) + expected.PutSample(frame, right, 2));
      WithFrameAccess(expected, byPut, byPutWraps, [&](auto, auto out) {
        PutFrames(out, frame, frame + 1, [&](uint32_t, int32_t& l, int32_t& r) {
          l = left;
          r = right;
        });
        EXPECT_EQ(out.Get(frame, 1), expected.GetSample(frame, 1)) << left;
        EXPECT_EQ(out.Get(frame, 2), expected.GetSample(frame, 2)) << right;
      });
      WithFrameAccess(expected, byStored, byStoredWraps, [&](auto, auto out) {
        EXPECT_EQ(out.Stored(frame, 1, left), expected.GetSample(frame, 1)) << left;
        EXPECT_EQ(out.Stored(frame, 2, right), expected.GetSample(frame, 2)) << right;
      });
    }
    EXPECT_EQ(std::memcmp(byPut.Data(), expected.Data(), expected.ByteLength()), 0);
    EXPECT_EQ(byPutWraps.Blocks(), expectedWraps.Blocks());
    EXPECT_GT(expectedWraps.Total(), 0u);
    // A float result's Stored holds the value itself, beyond full scale too.
    if (format.kind == SampleKind::kFloat) {
      EXPECT_EQ(std::memcmp(byStored.Data(), expected.Data(), expected.ByteLength()), 0);
    }
  }
}

}  // namespace
