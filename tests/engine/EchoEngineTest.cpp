// The multi-tap echo engine: lengths, gains, the anti-phase copy, wrapping sums and progress.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "TestSupport.h"
#include "audio/WrapRecord.h"
#include "echo/EchoInput.h"
#include "echo/EchoTap.h"
#include "render/FrameAccess.h"

namespace {

class RecordingProgress : public ProgressText {
 public:
  void SetText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

const CEchoTapArray kFiveTaps = {
    {100, 100, 0, 180}, {80, 200, 90, 90}, {60, 300, -90, 90}, {40, 400, -90, 0}, {20, 500, 90, 0}};

// The frames of a result that are not silent.
std::map<uint32_t, std::vector<int32_t>> NonSilentFrames(const CWaveBuffer& wave) {
  std::map<uint32_t, std::vector<int32_t>> frames;
  for (uint32_t i = 0; i < wave.FrameCount(); ++i) {
    auto frame = FrameOf(wave, i);
    if (frame[0] != 0 || frame[1] != 0) frames[i] = frame;
  }
  return frames;
}

void PrepareImpulse(CWaveBuffer& source, CWaveBuffer& result, int channels,
                    std::vector<int32_t> first) {
  std::vector<int32_t> samples(100 * channels, 0);
  for (size_t c = 0; c < first.size(); ++c) samples[c] = first[c];
  FillWave(source, channels, 44100, 16, samples);
  result.SetFormat(2, 44100, 16);
  result.ResizeFrames(source.FrameCount());
}

// One window a stream's render asks of the kept echo input: frames [start, start + count), 0
// from frame end on.
struct EchoInputWindow {
  int64_t start;
  uint32_t count;
  uint32_t end;
};

struct KeptEchoInputCase {
  std::string name;
  std::vector<EchoInputWindow> windows;
};

// Windows every 64 frames on, each reaching 600 frames: the kept frames must move to the front
// of the memory now and then.
std::vector<EchoInputWindow> SlidingWindows() {
  std::vector<EchoInputWindow> windows;
  for (int64_t start = -700; start < 4400; start += 64) {
    windows.push_back({start, 600, static_cast<uint32_t>(std::max<int64_t>(start + 500, 0))});
  }
  return windows;
}

template <class In>
void ExpectKeptWindowsAsFilledAnew(const KeptEchoInputCase& c, const CWaveBuffer& wave) {
  const WaveSource source(wave);
  constexpr double kInputLevel = 1.3;
  KeptEchoInput kept;
  for (size_t k = 0; k < c.windows.size(); ++k) {
    const EchoInputWindow& w = c.windows[k];
    std::vector<In> expected(w.count);
    FillEchoInput(source, kInputLevel, static_cast<uint32_t>(w.start), w.count, expected.data(),
                  w.end);
    const In* window = kept.Window<WaveSource, In>(source, kInputLevel, w.start, w.count, w.end);
    ASSERT_EQ(std::vector<In>(window, window + w.count), expected)
        << c.name << ", window " << k << " from " << w.start;
  }
}

TEST(EchoEngineTest, KeptEchoInputWindowsEqualWindowsFilledAnew) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> sample(-32768, 32767);
  std::vector<int32_t> samples(2 * 5000);
  for (int32_t& s : samples) s = sample(rng);
  CWaveBuffer wave;
  FillWave(wave, 2, 44100, 16, samples);
  const std::vector<KeptEchoInputCase> cases = {
      {"on from before the source, growing",
       {{-300, 1000, 700}, {-200, 1000, 800}, {100, 2000, 2000}, {900, 1500, 2400}}},
      {"back before the frames kept", {{1000, 1000, 2000}, {2000, 1000, 3000}, {500, 1000, 1500}}},
      {"past the frames kept, then back into them",
       {{0, 1000, 600}, {1500, 500, 2000}, {700, 1500, 2200}}},
      {"ending before the frames kept end", {{0, 1000, 1000}, {100, 1000, 900}}},
      {"across the source's end", {{4500, 1000, 6000}, {4800, 1000, 6000}}},
      {"sliding on", SlidingWindows()},
  };
  for (const KeptEchoInputCase& c : cases) {
    ExpectKeptWindowsAsFilledAnew<int32_t>(c, wave);
    ExpectKeptWindowsAsFilledAnew<double>(c, wave);
  }
}

TEST(EchoEngineTest, FiveTapsGiveTheirEchoesAtTheirFrames) {
  const struct {
    int inputLevel;
    int scale;  // the expected values are divided by this
  } cases[] = {{100, 1}, {50, 2}};
  for (const auto& c : cases) {
    CWaveBuffer source, result;
    WrapRecord wraps;
    PrepareImpulse(source, result, 1, {10000});
    RecordingProgress progress;
    ASSERT_TRUE(kFiveTaps.Render(source, result, wraps, &progress, c.inputLevel));
    EXPECT_EQ(result.FrameCount(), 22150u);
    std::map<uint32_t, std::vector<int32_t>> expected = {
        {0, {10000, 10000}},    {4410, {5000, 5000}},  {4851, {10000, -10000}},
        {8820, {0, 6000}},      {9261, {4000, -4000}}, {13230, {4500, 0}},
        {13671, {3000, -3000}}, {17640, {4000, 0}},    {22050, {0, 2000}}};
    for (auto& [frame, values] : expected) {
      for (auto& v : values) v /= c.scale;
    }
    EXPECT_EQ(NonSilentFrames(result), expected) << "input level " << c.inputLevel;
    EXPECT_EQ(progress.texts,
              (std::vector<std::string>{"[0/5]", "[1/5]", "[2/5]", "[3/5]", "[4/5]", "[5/5]", ""}));
  }
}

TEST(EchoEngineTest, DelaysTruncateAfterTheDoubleProduct) {
  const struct {
    uint32_t rate;
    int delayMs;
    uint32_t extraFrames;
  } cases[] = {{44100, 350, 15434}, {11025, 1400, 15434}, {8000, 0, 0}};
  for (const auto& c : cases) {
    CWaveBuffer source, result;
    WrapRecord wraps;
    FillWave(source, 1, c.rate, 16, std::vector<int32_t>(10, 0));
    result.SetFormat(2, c.rate, 16);
    result.ResizeFrames(10);
    const CEchoTapArray taps = {{100, c.delayMs, 0, 0}};
    ASSERT_TRUE(taps.Render(source, result, wraps, nullptr, 100));
    EXPECT_EQ(result.FrameCount(), 10 + c.extraFrames) << c.rate << " Hz " << c.delayMs << " ms";
  }
}

TEST(EchoEngineTest, StereoSourceKeepsItsSidesDryAndFoldsForEchoes) {
  CWaveBuffer source, result;
  WrapRecord wraps;
  PrepareImpulse(source, result, 2, {-3, 3});
  // A zero-delay centred front tap adds the folded value to the same frame on both sides.
  const CEchoTapArray taps = {{100, 0, 0, 0}};
  ASSERT_TRUE(taps.Render(source, result, wraps, nullptr, 100));
  EXPECT_EQ(FrameOf(result, 0), (std::vector<int32_t>{-3 + 0, 3 + 0}));
  CWaveBuffer source2, result2;
  PrepareImpulse(source2, result2, 2, {-3, -3});
  ASSERT_TRUE(taps.Render(source2, result2, wraps, nullptr, 100));
  EXPECT_EQ(FrameOf(result2, 0), (std::vector<int32_t>{-3 - 2, -3 - 2}));
}

TEST(EchoEngineTest, SumsBeyondSixteenBitsWrap) {
  std::vector<int32_t> samples(4411, 0);
  samples[0] = 5000;
  samples[4410] = 30000;
  CWaveBuffer source, result;
  WrapRecord wraps;
  FillWave(source, 1, 44100, 16, samples);
  result.SetFormat(2, 44100, 16);
  result.ResizeFrames(source.FrameCount());
  const CEchoTapArray taps = {{100, 100, 0, 0}};
  ASSERT_TRUE(taps.Render(source, result, wraps, nullptr, 100));
  EXPECT_EQ(FrameOf(result, 4410), (std::vector<int32_t>{-30536, -30536}));
}

TEST(EchoEngineTest, EightBitResultStoresEachPassAtEightBits) {
  CWaveBuffer source, result;
  WrapRecord wraps;
  FillWave(source, 1, 8000, 8, {2560, 0});
  result.SetFormat(2, 8000, 8);
  result.ResizeFrames(2);
  // Each pass adds about 1152 (4.5 steps of 256) and the stored sum drops to a whole step:
  // 2560 -> 3712 stored as 3584 -> 4736 stored as 4608, not the 4864 of an unstored sum.
  const CEchoTapArray taps = {{45, 0, 0, 0}, {45, 0, 0, 0}};
  ASSERT_TRUE(taps.Render(source, result, wraps, nullptr, 100));
  EXPECT_EQ(result.GetSample(0, 1), 4608);
}

TEST(EchoEngineTest, EmptyTapListOnlyWritesTheDrySignal) {
  CWaveBuffer source, result;
  WrapRecord wraps;
  PrepareImpulse(source, result, 1, {1000});
  RecordingProgress progress;
  ASSERT_TRUE(CEchoTapArray{}.Render(source, result, wraps, &progress, 200));
  EXPECT_EQ(NonSilentFrames(result), (std::map<uint32_t, std::vector<int32_t>>{{0, {2000, 2000}}}));
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"[0/0]", ""}));
}

// The text moves on after a walk; a long Build on one core is cut into walks short enough that
// it moves every fraction of a second, with more cores into fewer, and never into fewer than
// the eight (or as many as there are taps) that a short Build shows.
TEST(EchoEngineTest, LongBuildsAreWalkedInStepsOfBoundedWork) {
  constexpr uint32_t kTenMinutes = 10 * 60 * 44100;
  const struct {
    uint32_t frames;
    size_t taps;
    unsigned threads;
    size_t steps;
  } cases[] = {
      {1000, 0, 1, 1},
      {1000, 5, 1, 5},
      {1000, 21, 16, 8},
      {0, 51, 1, 8},
      {kTenMinutes, 51, 1, 11},
      {kTenMinutes, 51, 15, 8},
      {6 * kTenMinutes, 51, 1, 61},
      {6 * kTenMinutes, 51, 4, 16},
      {6 * kTenMinutes, 6, 1, 8},
  };
  for (const auto& c : cases) {
    const size_t steps = EchoProgressSteps(c.frames, c.taps, c.threads);
    EXPECT_EQ(steps, c.steps) << c.frames << " frames, " << c.taps << " taps, " << c.threads
                              << " threads";
    EXPECT_LE(uint64_t{c.frames} * c.taps, (uint64_t{1} << 27) * c.threads * steps);
  }
}

}  // namespace
