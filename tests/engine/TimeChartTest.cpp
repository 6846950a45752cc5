// Time-chart coordinates and strokes.
#include <gtest/gtest.h>

#include "chart/TimeChart.h"

namespace {

// Checks how a chart of one value per index is drawn on and mapped to the screen. Strokes are
// tested first by index and value, then the conversions from points to indexes and values and back
// to pixels, and last the pen calls, which join both by turning points into strokes. Init comes
// first in each test because it sets the number of points, the value range and the starting value.
std::vector<int32_t> FirstPoints(const CTimeChart& chart, uint32_t n) {
  return {chart.Values().begin(), chart.Values().begin() + n};
}

TEST(TimeChartTest, StrokesInterpolateFromTheLowerIndex) {
  const struct {
    int32_t i1, v1, i2, v2;
    std::vector<int32_t> expected;
  } cases[] = {
      {0, 0, 3, 10, {0, 3, 6, 10}},      {3, 10, 0, 0, {0, 3, 6, 10}}, {0, 10, 3, 0, {10, 7, 4, 0}},
      {2, 5, 2, 5, {50, 50, 5, 50}},      // equal indexes set one point
      {0, 0, 3, 200, {0, 66, 133, 50}},   // out-of-range end stays as it was
      {-2, -20, 1, 10, {0, 10, 50, 50}},  // indexes before the start are skipped
  };
  for (const auto& c : cases) {
    CTimeChart chart;
    // The start value 50 lies off most of the strokes, so a 50 in the result marks a point left
    // alone. Steps truncate toward zero from the lower index: 10 down to 0 over three steps gives
    // 10 - 3 = 7 and 10 - 6 = 4, where counting from the other end would give 6 and 3.
    chart.Init(4, 0, 180, 50);
    chart.StrokeValues(c.i1, c.v1, c.i2, c.v2);
    EXPECT_EQ(FirstPoints(chart, 4), c.expected)
        << c.i1 << ":" << c.v1 << " -> " << c.i2 << ":" << c.v2;
  }
}

TEST(TimeChartTest, ConversionsFollowTheOrientation) {
  const ChartRect rect = {25, 30, 120, 115};  // 95 x 85
  CTimeChart vertical;
  vertical.Init(255, -90, 90, 0);
  vertical.SetVertical(true);
  CTimeChart horizontal;
  horizontal.Init(255, 0, 180, 180);
  const struct {
    ChartPoint point;
    int32_t verticalIndex, verticalValue, horizontalIndex, horizontalValue;
  } cases[] = {
      {{25, 30}, 0, -90, 0, 180},
      {{25, 115}, 255, -90, 0, 0},   // the row y = bottom gives the minimum
      {{24, 29}, -3, -91, -2, 182},  // just outside the start edges
      {{72, 72}, 126, -1, 126, 91},
      {{119, 114}, 252, 88, 252, 2},
  };
  // Vertical charts run the index down y and the value along x. For {72, 72} that is 42 * 255 / 85
  // = 126 and -90 + 47 * 180 / 95 = -1, while the horizontal value is measured up from the bottom:
  // 43 * 180 / 85 = 91.
  for (const auto& c : cases) {
    EXPECT_EQ(vertical.IndexFromPoint(rect, c.point), c.verticalIndex);
    EXPECT_EQ(vertical.ValueFromPoint(rect, c.point), c.verticalValue);
    EXPECT_EQ(horizontal.IndexFromPoint(rect, c.point), c.horizontalIndex);
    EXPECT_EQ(horizontal.ValueFromPoint(rect, c.point), c.horizontalValue);
  }
}

TEST(TimeChartTest, PixelsOfTheStartCurves) {
  const ChartRect rect = {25, 30, 120, 115};
  CTimeChart leftRight;
  leftRight.Init(255, -90, 90, 0);
  leftRight.SetVertical(true);
  CTimeChart frontBack;
  frontBack.Init(255, 0, 180, 180);
  // Value 0 is halfway through -90..90, and 95 / 2 truncates to 47.
  EXPECT_EQ(leftRight.PixelOf(rect, 0).x, 25 + 47);
  EXPECT_EQ(leftRight.PixelOf(rect, 254).y, 30 + 84);
  EXPECT_EQ(frontBack.PixelOf(rect, 254).x, 25 + 94);
  EXPECT_EQ(frontBack.PixelOf(rect, 0).y, 30);
  frontBack.StrokeValues(0, 0, 0, 0);
  EXPECT_EQ(frontBack.PixelOf(rect, 0).y, 115);  // one row below the filled area
}

TEST(TimeChartTest, PenStrokesOnlyWhileDown) {
  // With this rectangle one pixel is one index and one value, so {3, 170} means index 3, value 10.
  const ChartRect rect = {0, 0, 255, 180};
  CTimeChart chart;
  chart.Init(255, 0, 180, 180);
  EXPECT_FALSE(chart.PenMove(rect, {10, 100}));
  chart.PenDown(rect, {0, 180});  // index 0, value 0
  EXPECT_EQ(chart.GetValue(0), 0);
  EXPECT_TRUE(chart.PenMove(rect, {3, 170}));
  EXPECT_EQ(FirstPoints(chart, 4), (std::vector<int32_t>{0, 3, 6, 10}));
  chart.PenUp(rect, {3, 170});
  EXPECT_FALSE(chart.PenMove(rect, {5, 0}));
  // A press far outside stores nothing, but the drag that follows draws its in-range part.
  chart.PenDown(rect, {-100, 90});
  EXPECT_EQ(chart.GetValue(0), 0);
  EXPECT_TRUE(chart.PenMove(rect, {4, 90}));
  EXPECT_EQ(chart.GetValue(4), 90);
  // The chart started at 180 and no stroke came here, so this 0 is the answer for an index past
  // the last value, 254.
  EXPECT_EQ(chart.GetValue(255), 0);
}

}  // namespace
