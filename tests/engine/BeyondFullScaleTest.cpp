// Float source samples that reading limits are counted: exactly those beyond full scale, the
// same through the whole load as through a stream of any window size, and said after a render.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "RecordingReporter.h"
#include "ShellCommand.h"
#include "TestSupport.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "language/Language.h"
#include "messages/LoadMessages.h"
#include "render/RenderContext.h"
#include "stream/StreamFile.h"

namespace {

struct Sample {
  const char* name;
  double value;
  bool beyond;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// What both widths hold alike; 2^-23 is the step of a float just above 1.
const Sample kEitherWidth[] = {
    {"+1.0", 1.0, false},
    {"-1.0", -1.0, false},
    {"just above +1.0", 1.0 + 0x1p-23, true},
    {"just below -1.0", -1.0 - 0x1p-23, true},
    {"just below +1.0", 1.0 - 0x1p-24, false},
    {"+Inf", kInfinity, true},
    {"-Inf", -kInfinity, true},
    {"NaN", kNaN, true},
    {"-NaN", -kNaN, true},
    {"-0", -0.0, false},
    {"smallest subnormal", 0x1p-149, false},
    {"negative subnormal", -0x1p-149, false},
    {"twice full scale", 2.0, true},
    {"half scale", -0.5, false},
};

// Only a double holds these: beyond 1.0, yet truncated on the 24-bit scale to full scale itself.
const Sample kDoubleOnly[] = {
    {"1 + 2^-52", 1.0 + 0x1p-52, false},
    {"-(1 + 2^-24)", -1.0 - 0x1p-24, false},
    {"1 + 2^-23 - 2^-52", 1.0 + 0x1p-23 - 0x1p-52, false},
    {"largest double", std::numeric_limits<double>::max(), true},
    {"double subnormal", -0x1p-1074, false},
};

// A stereo float file of frames frames whose samples run through values over and over, and a
// trailing half frame of NaN that is no sample of the wave.
std::vector<uint8_t> FloatFile(int bits, const std::vector<Sample>& values, uint32_t frames,
                               uint64_t& beyond) {
  std::vector<uint8_t> data;
  beyond = 0;
  const auto append = [&](double x) {
    if (bits == 32) {
      const auto f = static_cast<float>(x);
      const auto* p = reinterpret_cast<const uint8_t*>(&f);
      data.insert(data.end(), p, p + sizeof f);
    } else {
      const auto* p = reinterpret_cast<const uint8_t*>(&x);
      data.insert(data.end(), p, p + sizeof x);
    }
  };
  for (uint32_t i = 0; i < 2 * frames; ++i) {
    const Sample& s = values[i % values.size()];
    append(s.value);
    beyond += s.beyond;
  }
  append(kNaN);
  std::vector<uint8_t> format;
  AppendLe16(format, 3);
  AppendLe16(format, 2);
  AppendLe32(format, 8000);
  AppendLe32(format, 8000 * 2 * bits / 8);
  AppendLe16(format, static_cast<uint32_t>(2 * bits / 8));
  AppendLe16(format, static_cast<uint32_t>(bits));
  return RiffWave(Concat({Chunk("fmt ", format), Chunk("data", data)}));
}

class NullSink : public StreamSink {
 public:
  bool Write(const uint8_t*, size_t) override { return true; }
};

class BeyondFullScaleTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
};

TEST_F(BeyondFullScaleTest, LoadAndStreamCountExactlyTheSamplesBeyondFullScale) {
  std::vector<Sample> doubles(std::begin(kEitherWidth), std::end(kEitherWidth));
  doubles.insert(doubles.end(), std::begin(kDoubleOnly), std::end(kDoubleOnly));
  const struct {
    int bits;
    std::vector<Sample> values;
  } widths[] = {{32, {std::begin(kEitherWidth), std::end(kEitherWidth)}}, {64, doubles}};
  for (const auto& width : widths) {
    // Each value alone, so that a miscounted one is named, then all of them over many windows.
    std::vector<std::vector<Sample>> runs;
    for (const Sample& s : width.values) runs.push_back({s, {"silence", 0.0, false}});
    runs.push_back(width.values);
    for (const auto& run : runs) {
      const uint32_t frames = run.size() == 2 ? 3 : 3001;
      uint64_t beyond = 0;
      const std::vector<uint8_t> file = FloatFile(width.bits, run, frames, beyond);
      SCOPED_TRACE(std::to_string(width.bits) + " bits, " +
                   (run.size() == 2 ? run.front().name : "every value"));
      const std::string path = folder.Path("float.wav");
      WriteFileBytes(path, file);
      CWaveBuffer wave;
      EXPECT_EQ(LoadWaveFromMemory(wave, file.data(), file.size()).beyondFullScale, beyond);
      EXPECT_EQ(LoadWave(wave, path).beyondFullScale, beyond);
      ASSERT_EQ(wave.FrameCount(), frames);
      for (const char* name : {"phase-invert", "pitch-split", "hall-echo"}) {
        for (const uint32_t windowFrames : {5u, 1000u, 0u}) {
          SCOPED_TRACE(std::string(name) + " in windows of " + std::to_string(windowFrames));
          const EffectDescriptor& effect = *FindEffect(name);
          RecordingReporter reporter;
          RenderContext context{reporter, nullptr};
          NullSink sink;
          const FileStreamOutcome outcome =
              RenderFileStream(effect, StartValues(effect), path, sink, context, windowFrames);
          ASSERT_EQ(outcome.stream.status, StreamStatus::Rendered);
          EXPECT_EQ(outcome.beyondFullScale, beyond);
        }
      }
    }
  }
}

// After a render from a file or from standard input, one line says how many were limited; an
// integer source or a float one within full scale says nothing of it.
TEST_F(BeyondFullScaleTest, TheRenderSaysHowManySourceSamplesWereLimited) {
  uint64_t beyond = 0;
  const std::string loud = folder.Path("loud.wav");
  WriteFileBytes(loud,
                 FloatFile(32, {{"", 1.5, true}, {"", 0.25, false}, {"", kNaN, true}}, 10, beyond));
  ASSERT_EQ(beyond, 13u);
  const std::string within = folder.Path("within.wav");
  WriteFileBytes(within, FloatFile(64, {{"", 1.0, false}, {"", -1.0, false}}, 10, beyond));
  const std::string render = std::string(ORBELLE_RENDER_PATH) + " image-rotate ";
  const std::string out = " " + ShellQuote(folder.Path("out.wav"));
  const std::string note =
      "orbelle-render: 元の音声の 13 個のサンプル値がフルスケールを超えていたため、"
      "フルスケールに制限しました。\n";
  for (const std::string& source : {ShellQuote(loud), "- < " + ShellQuote(loud)}) {
    std::string output;
    EXPECT_EQ(RunCommand(render + source + out, output), 0);
    EXPECT_EQ(output.substr(0, note.size()), note) << output;
    EXPECT_EQ(output.find("元の音声の", note.size()), std::string::npos) << output;
  }
  for (const std::string& source : {ShellQuote(within), "- < " + ShellQuote(within)}) {
    std::string output;
    EXPECT_EQ(RunCommand(render + source + out, output), 0);
    EXPECT_EQ(output.find("元の音声の"), std::string::npos) << output;
  }
  SetProgramLanguage(Language::English);
  EXPECT_EQ(BeyondFullScaleText(14), "14 source samples were beyond full scale and were limited.");
  SetProgramLanguage(Language::Japanese);
}

}  // namespace
