// The reference against the worked numbers the effects are known by: single frames of each
// effect, the five-tap echo example, and the hall echo's taps.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "HallEchoStartTaps.h"
#include "reference/ReferenceControls.h"
#include "reference/ReferenceEffects.h"

namespace {

using reference::RefParams;
using reference::RefTap;
using reference::RefWave;
using reference::StartParams;

// A 16-bit wave whose every frame holds fill (silence when empty), with the listed frames set.
RefWave Wave(int channels, uint32_t rate, uint32_t frames,
             std::vector<std::pair<uint32_t, std::vector<int32_t>>> set,
             std::vector<int32_t> fill = {}) {
  RefWave wave{.channels = channels, .bits = 16, .rate = rate, .bytes = {}};
  wave.ResizeFrames(frames);
  // Fill entries go in at the front and the loop below writes in list order, so a listed frame
  // overwrites its fill.
  for (uint32_t f = 0; f < frames && !fill.empty(); ++f) set.insert(set.begin(), {f, fill});
  for (const auto& [frame, samples] : set) {
    // Put takes a channel bit, 1 for left and 2 for right, and each listed frame must hold at
    // least as many samples as there are channels.
    for (int ch = 0; ch < channels; ++ch) wave.Put(frame, samples[ch], 1 << ch);
  }
  return wave;
}

struct WorkedFrames {
  const char* what;
  const char* effect;
  RefWave source;
  std::map<std::string, int> controls;  // besides the start positions; charts held constant
  // First and last frame to check, both included; every frame between them must hold the same left
  // and right value.
  uint32_t first;
  uint32_t last;
  int32_t left;
  int32_t right;
};

// At 8000 Hz the 3D movement's rear copy is 20 frames late: frame 20 hears s and sd.
WorkedFrames Move(const char* what, int32_t s, int32_t sd, int lr, int fb, int32_t left,
                  int32_t right) {
  return {what,
          "image-move",
          Wave(1, 8000, 21, {{0, {sd}}, {20, {s}}}),
          {{"left-right", lr}, {"front-back", fb}},
          20,
          20,
          left,
          right};
}

TEST(ReferenceFigures, ReproducesWorkedFrames) {
  // Surround at 8000 Hz: the rear signals come from 320 and 640 frames back.
  const RefWave surroundSource =
      Wave(2, 8000, 641, {{0, {300, 100}}, {320, {600, -400}}, {640, {1000, 200}}});
  const RefWave mono1000 = Wave(1, 44100, 2000, {}, {1000});
  // Wide space at frame 100 hears frame 180 on the left and frame 20 on the right, 80 frames or 10
  // ms either way. The power-up rows fit each channel less a quarter of the other: 100 + 1.75
  // gives 101 and -7 - 25 gives -32. In the wrapping row 45000 is beyond the 16-bit limit of 32767
  // and is expected as -20536.
  const WorkedFrames rows[] = {
      {"wide space: left early, right late",
       "wide-space",
       Wave(1, 8000, 200, {{20, {4321}}, {180, {1234}}}),
       {},
       100,
       100,
       1234,
       4321},
      Move("centre, front", 1000, 400, 0, 180, 1000, 1000),
      Move("centre, back", 1000, 400, 0, 0, 900, 100),
      Move("hard left", 1000, 400, -90, 180, 1000, 0),
      Move("hard right", 1000, 400, 90, 180, 0, 1000),
      Move("half left, half back", 1000, 400, -45, 90, 950, 175),
      Move("a third right", 1000, 400, 30, 180, 666, 1000),
      Move("negative signal", -1000, 400, 45, 90, -175, -950),
      Move("pan formula at the centre", 32764, 0, 0, 180, 32763, 32764),
      Move("45000 wraps when stored", 30000, 30000, 0, 0, 45000 - 65536, -15000),
      {"power-up equal channels",
       "power-stereo",
       Wave(2, 8000, 1, {{0, {1000, 1000}}}),
       {},
       0,
       0,
       750,
       750},
      {"power-up opposite channels",
       "power-stereo",
       Wave(2, 8000, 1, {{0, {1000, -1000}}}),
       {},
       0,
       0,
       1250,
       -1250},
      {"power-up truncates toward zero",
       "power-stereo",
       Wave(2, 8000, 1, {{0, {100, -7}}}),
       {},
       0,
       0,
       101,
       -32},
      {"surround start positions", "surround", surroundSource, {}, 640, 640, 1460, -180},
      {"surround input level 50",
       "surround",
       surroundSource,
       {{"input-level", 50}},
       640,
       640,
       730,
       -90},
      {"surround of opposite channels",
       "surround",
       Wave(2, 8000, 700, {}, {1000, -1000}),
       {},
       640,
       699,
       2400,
       -2400},
      {"chorus before both voices", "chorus", mono1000, {}, 0, 877, 1000, 1000},
      {"chorus with voice A only", "chorus", mono1000, {}, 879, 884, 1200, 970},
      {"chorus with both voices", "chorus", mono1000, {}, 886, 1999, 1170, 1170},
  };
  for (const WorkedFrames& row : rows) {
    SCOPED_TRACE(row.what);
    RefParams params = StartParams(row.effect);
    for (const auto& [name, value] : row.controls) {
      // A control that has a chart gets the same value at every chart point, so it holds still
      // through the sound; any other name is set as a plain position.
      if (params.charts.contains(name)) {
        params.charts[name].assign(reference::kChartPoints, value);
      } else {
        params.positions[name] = value;
      }
    }
    RefWave result = reference::PreparedResult(row.source);
    ASSERT_TRUE(reference::Render(row.effect, row.source, result, params));
    // The chorus rows cover frames 0 to 877, 879 to 884 and 886 to 1999, so no row checks 878 or
    // 885.
    for (uint32_t frame = row.first; frame <= row.last; ++frame) {
      ASSERT_EQ(result.Get(frame, 1), row.left) << "frame " << frame;
      ASSERT_EQ(result.Get(frame, 2), row.right) << "frame " << frame;
    }
  }
}

TEST(ReferenceFigures, ReproducesTheFiveTapExample) {
  const std::vector<RefTap> taps = {{100, 100, 0, 180},
                                    {80, 200, 90, 90},
                                    {60, 300, -90, 90},
                                    {40, 400, -90, 0},
                                    {20, 500, 90, 0}};
  // Frame, left and right, in rising frame order, which the walk below relies on. The second tap
  // comes at 200 ms * 44.1 = 8820 frames: level 80 makes 8000 of the 10000, heard as 6000 on the
  // right, and 441 frames later as 4000 and -4000. The two taps with front/back 0 have no such
  // second copy.
  const std::vector<std::tuple<uint32_t, int32_t, int32_t>> loud = {
      {0, 10000, 10000},    {4410, 5000, 5000},  {4851, 10000, -10000},
      {8820, 0, 6000},      {9261, 4000, -4000}, {13230, 4500, 0},
      {13671, 3000, -3000}, {17640, 4000, 0},    {22050, 0, 2000}};
  const RefWave source = Wave(1, 44100, 100, {{0, {10000}}});
  struct Run {
    const char* what;
    int inputLevel;
    int divisor;
  };
  // Halving the input level halves the direct sound at frame 0 as well as every echo. All the
  // listed values are even, so the division is exact.
  for (const Run run : {Run{"input level 100", 100, 1}, Run{"input level 50", 50, 2}}) {
    SCOPED_TRACE(run.what);
    RefWave result = reference::PreparedResult(source);
    reference::RenderEchoTaps(source, result, taps, run.inputLevel);
    // The source's 100 frames plus the last tap's 500 ms, which is 22050 frames.
    ASSERT_EQ(result.Frames(), 22150u);
    size_t next = 0;
    for (uint32_t frame = 0; frame < result.Frames(); ++frame) {
      int32_t left = 0;
      int32_t right = 0;
      // Frames missing from the list must be exactly silent, so a stray or misplaced echo fails
      // too.
      if (next < loud.size() && std::get<0>(loud[next]) == frame) {
        left = std::get<1>(loud[next]) / run.divisor;
        right = std::get<2>(loud[next]) / run.divisor;
        ++next;
      }
      ASSERT_EQ(result.Get(frame, 1), left) << "frame " << frame;
      ASSERT_EQ(result.Get(frame, 2), right) << "frame " << frame;
    }
  }
  // The street echo's start positions are these five taps.
  std::vector<RefTap> street = reference::StreetEchoTaps(StartParams("street-echo"));
  // Must stop the test on a mismatch, since the loop indexes both lists by the same count.
  ASSERT_EQ(street.size(), taps.size());
  for (size_t k = 0; k < taps.size(); ++k) {
    EXPECT_EQ(street[k].level, taps[k].level);
    EXPECT_EQ(street[k].delayMs, taps[k].delayMs);
    EXPECT_EQ(street[k].pan, taps[k].pan);
    EXPECT_EQ(street[k].frontBack, taps[k].frontBack);
  }
}

TEST(ReferenceFigures, GeneratesTheHallEchoTaps) {
  struct Row {
    const char* what;
    int time;
    int level;
    int depth;
    std::vector<RefTap> taps;  // empty: only the listed tap is checked
    size_t tapIndex;
    RefTap tap;
  };
  std::vector<RefTap> startTaps;
  for (const auto& tap : kHallEchoStartTaps) startTaps.push_back({tap[0], tap[1], tap[2], tap[3]});
  // The delays fit the time itself for the first tap and twice the time plus 50 ms per step after
  // it: with time 10, tap 3 comes at 20 + 150 = 170. That row's front/back is 62 although 90 * 0.7
  // is 63, because the inexact factor leaves the product just under 63 and the fraction is cut
  // off.
  const Row rows[] = {
      {"start positions", 20, 50, 90, startTaps, 0, {}},
      {"reverb time 0", 0, 50, 90, {{50, 0, 0, 0}}, 0, {}},
      {"0.7 is not exact", 10, 50, 90, {}, 3, {12, 170, -90, 62}},
      {"reverb time 1", 1, 50, 90, {{50, 1, 0, 0}, {0, 52, -90, 0}}, 0, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<RefTap> taps = reference::HallEchoTaps(row.time, row.level, row.depth);
    // One tap more than the reverb time, so time 0 still gives one. Stopping here on a mismatch
    // also protects the indexing below.
    ASSERT_EQ(taps.size(), static_cast<size_t>(row.time + 1));
    // A row without a full list checks its single tap, and the offset then moves the comparison to
    // that tap's place.
    const std::vector<RefTap> wanted = row.taps.empty() ? std::vector<RefTap>{row.tap} : row.taps;
    const size_t from = row.taps.empty() ? row.tapIndex : 0;
    for (size_t k = 0; k < wanted.size(); ++k) {
      SCOPED_TRACE("tap " + std::to_string(from + k));
      EXPECT_EQ(taps[from + k].level, wanted[k].level);
      EXPECT_EQ(taps[from + k].delayMs, wanted[k].delayMs);
      EXPECT_EQ(taps[from + k].pan, wanted[k].pan);
      EXPECT_EQ(taps[from + k].frontBack, wanted[k].frontBack);
    }
  }
  // The last reflection, 1040 ms at the start positions, sets the result's length.
  const RefWave source = Wave(1, 44100, 10, {});
  RefWave result = reference::PreparedResult(source);
  ASSERT_TRUE(reference::Render("hall-echo", source, result, StartParams("hall-echo")));
  // 1040 ms * 44.1 is 45864 frames, added to the 10 of the source. The source is silent, so the
  // length depends on the delays and not on what can be heard.
  EXPECT_EQ(result.Frames(), 10u + 45864u);
}

}  // namespace
