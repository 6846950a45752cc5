// Time-chart coordinate arithmetic and strokes.
#include "chart/TimeChart.h"

#include <algorithm>
#include <utility>

#include "audio/Truncate.h"

// Holds one bounded value per index and converts between those pairs and pixels, so that a pen can
// draw the curve. PenDown and PenMove hand a segment to Stroke, which turns its ends into indexes
// and values; StrokeValues fills the indexes between them, and StoreIfValid has the last word on
// each. Init has to set the count and limits first, and m_lastPoint joins one move to the next.
void CTimeChart::Init(uint32_t count, int32_t minimum, int32_t maximum, int32_t initial) {
  Free();
  m_minValue = minimum;
  m_maxValue = maximum;
  m_values.assign(count, initial);
}

void CTimeChart::Free() {
  m_values.clear();
  m_values.shrink_to_fit();
}

ChartPoint CTimeChart::PixelOf(const ChartRect& rect, uint32_t index) const {
  const double range = static_cast<double>(m_maxValue) - m_minValue;
  const int32_t offset = GetValue(index) - m_minValue;
  if (m_vertical) {
    const double valueFactor = rect.Width() / range;
    const double indexFactor = static_cast<double>(rect.Height()) / GetCount();
    return {rect.left + TruncateToInt32(offset * valueFactor),
            rect.top + TruncateToInt32(index * indexFactor)};
  }
  const double indexFactor = static_cast<double>(rect.Width()) / GetCount();
  const double valueFactor = rect.Height() / range;
  return {rect.left + TruncateToInt32(index * indexFactor),
          rect.bottom - TruncateToInt32(offset * valueFactor)};
}

// The inverse of PixelOf's index axis: with 100 values across 200 pixels, 50 pixels from the left
// is index 25. The result is not clamped, so a point outside rect can give an index outside the
// array.
int32_t CTimeChart::IndexFromPoint(const ChartRect& rect, ChartPoint point) const {
  if (m_vertical) {
    const double factor = static_cast<double>(GetCount()) / rect.Height();
    return TruncateToInt32((point.y - rect.top) * factor);
  }
  const double factor = static_cast<double>(GetCount()) / rect.Width();
  return TruncateToInt32((point.x - rect.left) * factor);
}

int32_t CTimeChart::ValueFromPoint(const ChartRect& rect, ChartPoint point) const {
  const double range = static_cast<double>(m_maxValue) - m_minValue;
  if (m_vertical) {
    return m_minValue + TruncateToInt32((point.x - rect.left) * (range / rect.Width()));
  }
  return m_minValue + TruncateToInt32((rect.bottom - point.y) * (range / rect.Height()));
}

// Values beyond the limits are dropped, not clamped, so the old value stays. The 64-bit parameters
// let a sum past 32 bits arrive here intact and be refused.
bool CTimeChart::StoreIfValid(int64_t index, int64_t value) {
  if (index < 0 || index >= static_cast<int64_t>(GetCount())) return false;
  if (value < m_minValue || value > m_maxValue) return false;
  m_values[static_cast<size_t>(index)] = static_cast<int32_t>(value);
  return true;
}

bool CTimeChart::StrokeValues(int32_t indexFrom, int32_t valueFrom, int32_t indexTo,
                              int32_t valueTo) {
  // A single index has no span to divide by; the end value wins.
  if (indexFrom == indexTo) return StoreIfValid(indexTo, valueTo);
  int32_t indexLow = indexFrom;
  int32_t valueLow = valueFrom;
  int32_t indexHigh = indexTo;
  int32_t valueHigh = valueTo;
  if (indexLow > indexHigh) {
    std::swap(indexLow, indexHigh);
    std::swap(valueLow, valueHigh);
  }
  const double span = static_cast<double>(indexHigh) - indexLow;
  const double rise = static_cast<double>(valueHigh) - valueLow;
  // Only indexes inside the array can store anything.
  const int64_t first = std::max<int64_t>(indexLow, 0);
  const int64_t last = std::min<int64_t>(indexHigh, static_cast<int64_t>(GetCount()) - 1);
  bool stored = false;
  for (int64_t i = first; i <= last; ++i) {
    // From (10, 0) to (14, 100), index 11 gets 1 / 4 of the rise, 25.
    const int64_t value =
        valueLow + static_cast<int64_t>(TruncateToInt32(((i - indexLow) / span) * rise));
    // The store stands left of the || so that it still runs once stored is true.
    stored = StoreIfValid(i, value) || stored;
  }
  return stored;
}

bool CTimeChart::Stroke(const ChartRect& rect, ChartPoint from, ChartPoint to) {
  const bool stored = StrokeValues(IndexFromPoint(rect, from), ValueFromPoint(rect, from),
                                   IndexFromPoint(rect, to), ValueFromPoint(rect, to));
  // Kept even when nothing was stored, so a pen that leaves the chart and returns continues from
  // where it really was.
  m_lastPoint = to;
  return stored;
}

void CTimeChart::PenDown(const ChartRect& rect, ChartPoint point) {
  Stroke(rect, point, point);
  m_penDown = true;
}

bool CTimeChart::PenMove(const ChartRect& rect, ChartPoint point) {
  if (!m_penDown) return false;
  return Stroke(rect, m_lastPoint, point);
}

void CTimeChart::PenUp(const ChartRect&, ChartPoint) { m_penDown = false; }
