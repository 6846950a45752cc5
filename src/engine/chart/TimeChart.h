// CTimeChart: an editable curve of integer points, converted to and from positions in a
// rectangle and redrawn by pen strokes. Painting belongs to the window that holds it.
#pragma once

#include <cstdint>
#include <vector>

struct ChartPoint {
  int32_t x = 0;
  int32_t y = 0;
};

// Left, top, right, bottom in the owner's client coordinates; right and bottom exclusive.
struct ChartRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
};

class CTimeChart {
 public:
  CTimeChart() = default;
  CTimeChart(const CTimeChart&) = delete;
  CTimeChart& operator=(const CTimeChart&) = delete;

  // Every point set to initial (unchecked); the orientation is kept.
  void Init(uint32_t count, int32_t minimum, int32_t maximum, int32_t initial);
  void Free();
  void SetVertical(bool vertical) { m_vertical = vertical; }

  uint32_t GetCount() const { return static_cast<uint32_t>(m_values.size()); }
  int32_t GetValue(uint32_t index) const { return index < m_values.size() ? m_values[index] : 0; }
  const std::vector<int32_t>& Values() const { return m_values; }

  // Where Draw sets the pixel of point index.
  ChartPoint PixelOf(const ChartRect& rect, uint32_t index) const;
  int32_t IndexFromPoint(const ChartRect& rect, ChartPoint point) const;
  int32_t ValueFromPoint(const ChartRect& rect, ChartPoint point) const;

  // Writes the points on the line between two positions; true when it stored any.
  bool Stroke(const ChartRect& rect, ChartPoint from, ChartPoint to);
  // The same line in (index, value) terms, without touching the pen.
  bool StrokeValues(int32_t indexFrom, int32_t valueFrom, int32_t indexTo, int32_t valueTo);

  void PenDown(const ChartRect& rect, ChartPoint point);
  bool PenMove(const ChartRect& rect, ChartPoint point);
  void PenUp(const ChartRect& rect, ChartPoint point);
  bool IsPenDown() const { return m_penDown; }

 private:
  bool StoreIfValid(int64_t index, int64_t value);

  ChartPoint m_lastPoint;
  bool m_penDown = false;
  std::vector<int32_t> m_values;
  int32_t m_minValue = 0;
  int32_t m_maxValue = 0;
  bool m_vertical = false;
};
