// The render steps against their worked figures, and their refusals.
#include <gtest/gtest.h>

#include <map>

#include "HallEchoStartTaps.h"
#include "TestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WrapRecord.h"
#include "effects/EffectRegistry.h"
#include "effects/HallEcho.h"
#include "effects/RenderStep.h"

namespace {

using Overrides = std::map<std::string, int>;

// Renders effect over source, as the main menu and Build would, with some controls moved.
struct Rendered {
  // Takes the return value of the effect's render, and stays false when an ASSERT in Render stops
  // it before the effect runs.
  bool ok = false;
  CWaveBuffer result;
  // Collects the messages of both the preparation and the render, since Render hands the same
  // reporter to each.
  RecordingReporter reporter;
};

// gtest's ASSERT macros return from the enclosing function without a value, so this must be void
// and give its outcome through out. A failed ASSERT leaves this function but not the calling test,
// which goes on with whatever out holds by then.
void Render(const std::string& effectName, const CWaveBuffer& source, const Overrides& overrides,
            Rendered& out, const std::vector<int32_t>& chartLeftRight = {},
            const std::vector<int32_t>& chartFrontBack = {}) {
  const EffectDescriptor* effect = FindEffect(effectName);
  ASSERT_NE(effect, nullptr);
  ParameterValues values = StartValues(*effect);
  for (const auto& [name, value] : overrides) {
    // Values stand in the order of the effect's parameters, so the index found by name also
    // addresses the value. A name the effect lacks leaves i at the size, which the ASSERT catches
    // before the write goes past the end.
    size_t i = 0;
    while (i < effect->parameters.size() && name != effect->parameters[i].cliName) ++i;
    ASSERT_LT(i, effect->parameters.size()) << name;
    values[i].position = value;
  }
  // Charts go by row number, not by name: they fit an effect whose first two rows are the
  // left-right and the front-back chart. An empty vector leaves the start curve in place.
  if (!chartLeftRight.empty()) values[0].points = chartLeftRight;
  if (!chartFrontBack.empty()) values[1].points = chartFrontBack;
  // Preparation has to come before the render, which writes into this result. The refusal tests
  // also depend on it: the length and the silence they find after a refused render were set here.
  ASSERT_TRUE(PrepareResult(source, out.result, out.reporter));
  RenderContext context{out.reporter, nullptr};
  WrapRecord wraps;
  out.ok = effect->render(source, out.result, wraps, values, context);
}

// Fills every channel of every frame with one value. It returns the wave it was given, so a call
// can stand directly as an argument, as in the traits test.
CWaveBuffer& Constant(CWaveBuffer& wave, int channels, uint32_t rate, uint32_t frames,
                      int32_t value, int bits = 16) {
  FillWave(wave, channels, rate, bits, std::vector<int32_t>(frames * channels, value));
  return wave;
}

TEST(WideSpaceTest, StartPositionsOffsetTheSidesByTenMilliseconds) {
  std::vector<int32_t> ramp(400);
  // Each frame gets its own value, so a shift that is wrong by one frame shows. The added 1 keeps
  // the first sample from being 0, which stands for silence beyond the ends here.
  for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<int32_t>(i) * 10 + 1;
  CWaveBuffer source;
  FillWave(source, 1, 8000, 16, ramp);
  Rendered r;
  Render("wide-space", source, {}, r);
  ASSERT_TRUE(r.ok);
  // Both sides of each edge: the right side starts to sound at frame 80, and the left side last
  // sounds at frame 319, which reads sample 399.
  for (uint32_t i : {0u, 79u, 80u, 200u, 319u, 320u, 399u}) {
    // 10 ms at 8000 Hz are 80 frames. Frame 200 has sample 280 on the left and sample 120 on the
    // right; a read outside the source gives 0.
    const int32_t early = i + 80 < 400 ? ramp[i + 80] : 0;
    const int32_t late = i >= 80 ? ramp[i - 80] : 0;
    EXPECT_EQ(FrameOf(r.result, i), (std::vector<int32_t>{early, late})) << "frame " << i;
  }
}

TEST(WideSpaceTest, SlidersFeedAQuarterAcross) {
  std::vector<int32_t> samples(400, 0);
  samples[100] = 4000;  // heard early on the left at frame 20, late on the right at frame 180
  CWaveBuffer source;
  FillWave(source, 1, 8000, 16, samples);
  const struct {
    int left, right;
    std::vector<int32_t> at20, at180;
  } cases[] = {
      {30, 60, {4000, 0}, {-1000, 4000}},
      {0, 30, {4000, -1000}, {0, 4000}},
      {60, 30, {4000, 1000}, {0, 4000}},
  };
  // At 30 a slider feeds nothing across. Moved to an end it feeds 4000 / 4 = 1000 into the other
  // side, with opposite signs for the two sliders: left-wide at 60 adds to the right, while
  // right-wide at 60 subtracts from the left.
  for (const auto& c : cases) {
    Rendered r;
    Render("wide-space", source, {{"left-wide", c.left}, {"right-wide", c.right}}, r);
    EXPECT_EQ(FrameOf(r.result, 20), c.at20) << c.left << "/" << c.right;
    EXPECT_EQ(FrameOf(r.result, 180), c.at180) << c.left << "/" << c.right;
  }
}

TEST(PitchSplitTest, ConstantSourceSplitsAtTheEdgesOfTheWindow) {
  CWaveBuffer source;
  Constant(source, 1, 8000, 40, 1001);
  for (const auto& [side, lowChannel] : {std::pair{0, 0}, std::pair{1, 1}}) {
    Rendered r;
    Render("pitch-split", source, {{"low-side", side}}, r);
    ASSERT_TRUE(r.ok);
    const struct {
      // The low part is the mean of 20 frames, from 10 before the frame to 9 after it. Frames
      // outside the source count as 0 and the divisor stays 20: frame 0 has 10 frames inside and
      // gives 10010 / 20 = 500, frames 10 to 30 have all 20, and frame 39 has 11 and gives 550.
      uint32_t frame;
      int32_t low;
    } cases[] = {
        {0, 10 * 1001 / 20}, {10, 1001}, {30, 1001}, {31, 19 * 1001 / 20}, {39, 11 * 1001 / 20}};
    for (const auto& c : cases) {
      const auto frame = FrameOf(r.result, c.frame);
      EXPECT_EQ(frame[lowChannel], c.low) << "frame " << c.frame;
      // The high part is what the low part leaves of the source, so the two channels add up to
      // 1001 again whatever the rounding: 500 and 501 at frame 0.
      EXPECT_EQ(frame[1 - lowChannel], 1001 - c.low) << "frame " << c.frame;
    }
  }
}

TEST(PitchSplitTest, OppositeStereoChannelsMixToSilence) {
  CWaveBuffer source;
  // The loud pair stops at 32767 because -32768 has no opposite in 16 bits and the pair would not
  // cancel.
  FillWave(source, 2, 8000, 16, {1001, -1001, -7, 7, 32767, -32767});
  Rendered r;
  Render("pitch-split", source, {}, r);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(FrameOf(r.result, i), (std::vector<int32_t>{0, 0}));
}

TEST(ImageMoveTest, PanAndDepthFiguresForOneFrame) {
  // At 400 Hz the rear copy is one frame late: frame 1 has s = source[1], sd = source[0].
  const struct {
    int32_t s, sd, lr, fb;
    std::vector<int32_t> expected;
  } cases[] = {
      {1000, 400, 0, 180, {1000, 1000}},      {1000, 400, 0, 0, {900, 100}},
      {1000, 400, -90, 180, {1000, 0}},       {1000, 400, 90, 180, {0, 1000}},
      {1000, 400, -45, 90, {950, 175}},       {1000, 400, 30, 180, {666, 1000}},
      {-1000, 400, 45, 90, {-175, -950}},     {32764, 0, 0, 180, {32763, 32764}},
      {30000, 30000, 0, 0, {-20536, -15000}},  // 45000 wraps when stored
  };
  for (const auto& c : cases) {
    CWaveBuffer source;
    // The delayed value goes first, so that frame 1 finds it one frame back. With charts at -45
    // and 90, the front part is 1000 × 0.75 = 750 on the left and half of that, 375, on the right.
    // The rear part is 400 × 0.5 = 200, added on the left and subtracted on the right without
    // regard to the pan: 950 and 175.
    FillWave(source, 1, 400, 16, {c.sd, c.s});
    Rendered r;
    // All 255 points hold the same value, so the figures don't depend on which point frame 1 falls
    // on.
    Render("image-move", source, {}, r, std::vector<int32_t>(255, c.lr),
           std::vector<int32_t>(255, c.fb));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FrameOf(r.result, 1), c.expected) << c.s << " " << c.sd << " " << c.lr << " " << c.fb;
  }
}

TEST(ImageMoveTest, PointsAreSpreadOverTheWholeSound) {
  CWaveBuffer source;
  Constant(source, 1, 8000, 510, 9000);
  std::vector<int32_t> leftRight(255, 0);
  // 510 frames over 255 points give two frames to a point, so point 254 covers frames 508 and 509,
  // and frame 507 still belongs to point 253. At -90 the right side is silent.
  leftRight[254] = -90;  // only the last two frames' point
  Rendered r;
  Render("image-move", source, {}, r, leftRight);
  EXPECT_EQ(FrameOf(r.result, 507), (std::vector<int32_t>{9000, 9000}));
  EXPECT_EQ(FrameOf(r.result, 508), (std::vector<int32_t>{9000, 0}));
  EXPECT_EQ(FrameOf(r.result, 509), (std::vector<int32_t>{9000, 0}));
}

TEST(ImageRotateTest, GainsMoveOneStepPerFrame) {
  CWaveBuffer source;
  Constant(source, 1, 8000, 32010, 10000);
  const struct {
    // The angle sets the gains of frame 0: from 0 to 180 the left gain falls from 1 to -1, and
    // from 0 to -180 the right gain does, while the other side stays at 1.
    int direction, startAngle;
    uint32_t frame;
    std::vector<int32_t> expected;
  } cases[] = {
      {0, 0, 0, {10000, 10000}},
      {0, 0, 1, {10001, 10000}},
      {0, 0, 2, {10001, 9998}},
      {0, 0, 8001, {10001, 0}},
      {0, 0, 16000, {10001, -9998}},
      {0, 0, 16001, {-10000, 10000}},  // wrapped behind after frame 16000: -180 to 180
      {0, 0, 16002, {-9998, 10000}},
      {1, 0, 1, {9998, 10000}},
      {1, -90, 0, {10000, 0}},
      {1, -90, 8000, {10000, 10000}},
      {0, 180, 0, {-10000, 10000}},
      {0, -180, 0, {10000, -10000}},
  };
  for (const auto& c : cases) {
    Rendered r;
    // At speed 10 and 8000 Hz a gain moves 10 / 8000 / 10 = 0.000125 a frame, which is 1.25 on a
    // source of 10000. The right side therefore needs 8000 steps to fall to 0, from frame 1 to
    // frame 8001.
    Render("image-rotate", source,
           {{"direction", c.direction}, {"start-angle", c.startAngle}, {"speed", 10}}, r);
    ASSERT_TRUE(r.ok);
    const auto frame = FrameOf(r.result, c.frame);
    for (int ch = 0; ch < 2; ++ch) {
      // The tolerance is wider than one step of 1.25, so this checks the course of the turn. The
      // exact bytes are compared with the reference in the fast path tests.
      EXPECT_NEAR(frame[ch], c.expected[ch], 2)
          << "direction " << c.direction << " angle " << c.startAngle << " frame " << c.frame;
    }
  }
}

TEST(PowerStereoTest, CrossSubtractionFigures) {
  const struct {
    // Each side loses volume / 120 of the other: a quarter at 30, half at 60, nothing at 0. For
    // 500 and -7 at 30 that is 501.75 and -132, stored as 501 and -132, the fraction being cut
    // off.
    int volume;
    int32_t left, right;
    std::vector<int32_t> expected;
  } cases[] = {
      {30, 1000, 1000, {750, 750}},         {30, 1000, -1000, {1250, -1250}},
      {30, 500, -7, {501, -132}},           {0, 123, -456, {123, -456}},
      {60, 32767, -32768, {-16385, 16385}},  // 49151 and -49151 wrap when stored
  };
  for (const auto& c : cases) {
    CWaveBuffer source;
    FillWave(source, 2, 8000, 16, {c.left, c.right});
    Rendered r;
    Render("power-stereo", source, {{"volume", c.volume}}, r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FrameOf(r.result, 0), c.expected) << c.volume << " " << c.left << " " << c.right;
  }
}

TEST(SurroundTest, RearSignalsFromDelayedDifferences) {
  // 8000 Hz: the start delays are 320 and 640 frames.
  std::vector<int32_t> samples(2 * 641, 0);
  // Writes one stereo frame into the interleaved samples; frames not set stay silent.
  auto set = [&](uint32_t frame, int32_t l, int32_t r) {
    samples[2 * frame] = l;
    samples[2 * frame + 1] = r;
  };
  set(640, 1000, 200);
  set(320, 600, -400);
  set(0, 300, 100);
  CWaveBuffer source;
  FillWave(source, 2, 8000, 16, samples);
  const struct {
    // Frame 640 hears the left-right differences of frame 320, 600 + 400 = 1000, and of frame 0,
    // 300 - 100 = 200. The left is 1000 + 0.4 × 1000 + 0.3 × 200 = 1460, the right 200 - 0.3 ×
    // 1000 - 0.4 × 200 = -180. The input level then scales the whole: 50 halves both figures.
    int inputLevel;
    std::vector<int32_t> expected;
  } cases[] = {{100, {1460, -180}}, {50, {730, -90}}, {0, {0, 0}}};
  for (const auto& c : cases) {
    Rendered r;
    Render("surround", source, {{"input-level", c.inputLevel}}, r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FrameOf(r.result, 640), c.expected) << c.inputLevel;
  }
  CWaveBuffer opposite;
  FillWave(opposite, 2, 8000, 16, std::vector<int32_t>(2 * 1000, 0));
  for (uint32_t i = 0; i < 1000; ++i) {
    // PutSample counts channels from 1, while the vector FrameOf returns is indexed from 0.
    opposite.PutSample(i, 1000, 1);
    opposite.PutSample(i, -1000, 2);
  }
  Rendered r;
  Render("surround", opposite, {}, r);
  // Frame 900 lies past both delays, so both differences are 2000 and each side moves by 0.7 ×
  // 2000 = 1400 away from zero.
  EXPECT_EQ(FrameOf(r.result, 900), (std::vector<int32_t>{2400, -2400}));
}

TEST(HallEchoTest, StartPositionsGiveTheTwentyOneTaps) {
  const CEchoTapArray taps = HallEchoTaps(StartParams<kHallEchoParameters>());
  // Fatal, because the loop below uses the tap's index to read the table of expected rows.
  ASSERT_EQ(taps.size(), 21u);
  for (size_t i = 0; i < taps.size(); ++i) {
    EXPECT_EQ((std::vector<int>{taps[i].level, taps[i].delayMs, taps[i].pan, taps[i].frontBack}),
              (std::vector<int>(kHallEchoStartTaps[i], kHallEchoStartTaps[i] + 4)))
        << "tap " << i;
  }
  HallEchoParams shorter = StartParams<kHallEchoParameters>();
  shorter.time = 10;
  EXPECT_EQ(HallEchoTaps(shorter)[3].frontBack, 62);
}

TEST(HallEchoTest, ReverbTimeSetsTheLength) {
  const struct {
    // The longest delay is 52 ms for each unit of time: 2293 frames at 44100 Hz for 1, and 1040 ms
    // or 45864 frames for 20. At 0 the echoes have no delay and already add to frame 0, which is
    // why it holds 1500 instead of the dry 1000.
    int time;
    uint32_t frames;
    std::vector<int32_t> frame0;
  } cases[] = {
      {0, 100, {1500, 1500}}, {1, 100 + 2293, {1000, 1000}}, {20, 100 + 45864, {1000, 1000}}};
  for (const auto& c : cases) {
    CWaveBuffer source;
    Constant(source, 1, 44100, 100, 1000);
    Rendered r;
    Render("hall-echo", source, {{"time", c.time}}, r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.result.FrameCount(), c.frames) << "time " << c.time;
    EXPECT_EQ(FrameOf(r.result, 0), c.frame0) << "time " << c.time;
  }
}

TEST(ChorusTest, ConstantSourceAtTheStartPositions) {
  CWaveBuffer source;
  Constant(source, 1, 44100, 2000, 1000);
  Rendered r;
  Render("chorus", source, {}, r);
  ASSERT_TRUE(r.ok);
  for (uint32_t i : {0u, 500u, 877u})
    EXPECT_EQ(FrameOf(r.result, i), (std::vector<int32_t>{1000, 1000}));
  // The first delayed copy has arrived: it adds 200 on the left and takes 30 from the right. The
  // second does the reverse, so both sides then hold 1000 + 200 - 30 = 1170. Frames 878 and 885,
  // next to the two changes, are left unchecked.
  for (uint32_t i = 879; i <= 884; ++i)
    EXPECT_EQ(FrameOf(r.result, i), (std::vector<int32_t>{1200, 970}));
  for (uint32_t i : {886u, 1000u, 1999u})
    EXPECT_EQ(FrameOf(r.result, i), (std::vector<int32_t>{1170, 1170}));
}

TEST(ChorusTest, LevelZeroAndInputZero) {
  CWaveBuffer source;
  FillWave(source, 2, 22050, 16, std::vector<int32_t>(2 * 1000, 0));
  for (uint32_t i = 0; i < 1000; ++i) {
    source.PutSample(i, 3000, 1);
    source.PutSample(i, -100, 2);
  }
  Rendered plain, silent;
  Render("chorus", source, {{"level", 0}}, plain);
  Render("chorus", source, {{"input-level", 0}}, silent);
  // Level 0 removes the copies and leaves the dry sound, whereas input level 0 silences the dry
  // sound and the copies together.
  EXPECT_EQ(FrameOf(plain.result, 900), (std::vector<int32_t>{3000, -100}));
  EXPECT_EQ(FrameOf(silent.result, 900), (std::vector<int32_t>{0, 0}));
}

TEST(PhaseInvertTest, OneSideNegatedWithTheMostNegativeValueKept) {
  const struct {
    // Side 0 negates the left and 1 the right. In 16 bits -32768 turned positive wraps back to
    // itself. 8-bit samples are given on the 16-bit scale in steps of 256: -32768 + 256 is byte 1,
    // and its opposite 32512 is byte 255.
    int side, channels, bits;
    std::vector<int32_t> source, expected;
  } cases[] = {
      {0, 1, 16, {1234}, {-1234, 1234}},
      {1, 1, 16, {1234}, {1234, -1234}},
      {0, 2, 16, {-32768, 5}, {-32768, 5}},
      {1, 2, 16, {7, -9}, {7, 9}},
      {0, 1, 8, {-32768}, {-32768, -32768}},  // byte 0 stays 0
      {1, 2, 8, {256, -32768 + 256}, {256, 32768 - 256}},
  };
  for (const auto& c : cases) {
    CWaveBuffer source;
    FillWave(source, c.channels, 8000, c.bits, c.source);
    Rendered r;
    Render("phase-invert", source, {{"side", c.side}}, r);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(FrameOf(r.result, 0), c.expected) << "side " << c.side << " bits " << c.bits;
  }
}

TEST(EffectRefusalTest, ChannelCountsAnEffectCannotRender) {
  const struct {
    const char* effect;
    int channels;
    const char* message;
  } cases[] = {
      {"wide-space", 3, "この効果はモノラルまたはステレオの音声にだけ使えます"},
      {"pitch-split", 3, "この効果はモノラルまたはステレオの音声にだけ使えます"},
      {"image-move", 4, "この効果はモノラルまたはステレオの音声にだけ使えます"},
      {"image-rotate", 3, "この効果はモノラルまたはステレオの音声にだけ使えます"},
      {"hall-echo", 3, "この効果はモノラルまたはステレオの音声にだけ使えます"},
      {"street-echo", 5, "この効果はモノラルまたはステレオの音声にだけ使えます"},
      {"chorus", 3, "この効果はモノラルまたはステレオの音声にだけ使えます"},
      {"power-stereo", 1, "モノラル音声には効果がありません"},
      {"surround", 1, "モノラル音声には効果がありません"},
  };
  for (const auto& c : cases) {
    CWaveBuffer source;
    Constant(source, c.channels, 8000, 50, 1000);
    Rendered r;
    Render(c.effect, source, {}, r);
    EXPECT_FALSE(r.ok) << c.effect;
    // Compares the whole list, so a second message would fail the test as much as a wrong one.
    EXPECT_EQ(r.reporter.messages, std::vector<std::string>{c.message}) << c.effect;
    EXPECT_EQ(r.result.FrameCount(), 50u) << c.effect;
    // The source is 1000 throughout, so zeros show that the refused effect left the prepared frame
    // alone. The result has two channels whatever the source has.
    EXPECT_EQ(FrameOf(r.result, 10), (std::vector<int32_t>{0, 0})) << c.effect;
  }
}

TEST(EffectRefusalTest, MoreThanTwoChannelsAreReadThroughTheFirstTwo) {
  CWaveBuffer source;
  // The third channel is loud enough to show in the result if an effect mixed it in.
  FillWave(source, 3, 8000, 16, {1000, -1000, 30000});
  const struct {
    const char* effect;
    Overrides overrides;
    std::vector<int32_t> expected;
  } cases[] = {{"power-stereo", {{"volume", 0}}, {1000, -1000}},
               {"surround",
                {{"left-delay", 0},
                 {"right-delay", 0},
                 {"left-level", 0},
                 {"right-level", 0},
                 {"left-depth", 0},
                 {"right-depth", 0}},
                {1000, -1000}},
               {"phase-invert", {{"side", 1}}, {1000, 1000}}};
  for (const auto& c : cases) {
    Rendered r;
    Render(c.effect, source, c.overrides, r);
    ASSERT_TRUE(r.ok) << c.effect;
    EXPECT_EQ(FrameOf(r.result, 0), c.expected) << c.effect;
  }
}

// The traits a descriptor states are what its render does: a stereo-only effect refuses a mono
// source and every other renders it; an effect lengthens the result exactly when its reach at
// the start positions says the result outlasts the source.
TEST(EffectTraitsTest, EveryDescriptorsTraitsAreWhatItsRenderDoes) {
  for (const EffectDescriptor* effect : AllEffects()) {
    SCOPED_TRACE(effect->cliName);
    CWaveBuffer mono;
    Rendered rendered;
    Render(effect->cliName, Constant(mono, 1, 8000, 800, 1000), {}, rendered);
    EXPECT_EQ(rendered.ok, !effect->traits.stereoOnly);
    // Asked with the same start positions, rate and length that the render above used; otherwise
    // the two lengths would not be comparable.
    const RenderReach reach = effect->reach(StartValues(*effect), 8000, 800);
    EXPECT_EQ(reach.resultFrames > 800, effect->traits.lengthens);
    // A refused effect leaves the result at its prepared length, which says nothing about its
    // reach.
    if (rendered.ok) {
      EXPECT_EQ(rendered.result.FrameCount(), reach.resultFrames);
    }
  }
}

}  // namespace
