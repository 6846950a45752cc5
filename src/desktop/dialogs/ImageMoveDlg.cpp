// The 3D movement dialog: chart set-up, mouse strokes and painting.
#include "dialogs/ImageMoveDlg.h"

#include <QMouseEvent>
#include <QPainter>
#include <cstring>

namespace {

const QColor kChartBackground(0, 0, 128);
const QColor kChartPoint(255, 255, 0);

// The event's position is relative to this dialog and fractional; it is rounded to whole pixels.
ChartPoint PointOf(const QMouseEvent* event) {
  const QPoint position = event->position().toPoint();
  return {position.x(), position.y()};
}

QRect ToQRect(const ChartRect& rect) { return {rect.left, rect.top, rect.Width(), rect.Height()}; }

// Fills the background and then sets one pixel for each chart value, with no lines between
// neighbours.
void DrawChart(QPainter& painter, const CTimeChart& chart, const ChartRect& rect) {
  painter.fillRect(ToQRect(rect), kChartBackground);
  painter.setPen(kChartPoint);
  for (uint32_t i = 0; i < chart.GetCount(); ++i) {
    const ChartPoint pixel = chart.PixelOf(rect, i);
    painter.drawPoint(pixel.x, pixel.y);
  }
}

// Compares the text, not the pointers. A chart with another name is taken as front-back by ChartOf
// and RectOf, so a third chart would need its own case there.
bool IsLeftRight(const ParameterSpec& chart) {
  return std::strcmp(chart.cliName, "left-right") == 0;
}

}  // namespace

CImageMoveDlg::CImageMoveDlg(const EffectDescriptor& effect) : CEffectDlg(effect) {}

// The base set-up calls back into InitChart for each chart in the effect's table, then restores
// any remembered settings, so the charts are ready before SetChartPoints can reach them.
bool CImageMoveDlg::OnInitDialog() {
  // Moves with the button up still reach the charts, whose pens may be down.
  setMouseTracking(true);
  return CEffectDlg::OnInitDialog();
}

CTimeChart& CImageMoveDlg::ChartOf(const ParameterSpec& chart) {
  return IsLeftRight(chart) ? m_leftRightChart : m_frontBackChart;
}

// The const twin lets ChartPoints, which the const ReadControls calls, reach the chart.
const CTimeChart& CImageMoveDlg::ChartOf(const ParameterSpec& chart) const {
  return IsLeftRight(chart) ? m_leftRightChart : m_frontBackChart;
}

ChartRect& CImageMoveDlg::RectOf(const ParameterSpec& chart) {
  return IsLeftRight(chart) ? m_leftRightRect : m_frontBackRect;
}

// The template's row item only marks the place: its geometry becomes the rectangle for both
// painting and pen input.
void CImageMoveDlg::InitChart(const ParameterSpec& chart) {
  const ChartShape& shape = chart.chart;
  CTimeChart& timeChart = ChartOf(chart);
  timeChart.Init(shape.count, shape.minimum, shape.maximum, shape.start);
  timeChart.SetVertical(shape.vertical);
  const QRect frame = GetRowItem(chart.cliName)->geometry();
  // Right and bottom lie one past the last pixel: left 10 and width 100 give 110, where
  // QRect::right() would give 109.
  RectOf(chart) = {frame.left(), frame.top(), frame.left() + frame.width(),
                   frame.top() + frame.height()};
}

std::vector<int32_t> CImageMoveDlg::ChartPoints(const ParameterSpec& chart) const {
  return ChartOf(chart).Values();
}

// Sets each value by a stroke that starts and ends at the same index, so no neighbours are joined:
// points 5 and -3 become a stroke at index 0 and another at index 1. An empty vector changes no
// values.
void CImageMoveDlg::SetChartPoints(const ParameterSpec& chart, const std::vector<int32_t>& points) {
  CTimeChart& timeChart = ChartOf(chart);
  for (size_t index = 0; index < points.size(); ++index) {
    const auto at = static_cast<int32_t>(index);
    timeChart.StrokeValues(at, points[index], at, points[index]);
  }
  update(ToQRect(RectOf(chart)));
}

// Both charts get the press, each with its own rectangle. ControlsChanged compares settings before
// it renders, so a press that alters no value starts no new render.
void CImageMoveDlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_leftRightChart.PenDown(m_leftRightRect, PointOf(event));
    m_frontBackChart.PenDown(m_frontBackRect, PointOf(event));
    ControlsChanged();
  }
  CEffectDlg::mousePressEvent(event);
}

// A chart is repainted only when its PenMove reports a change, and drawn gathers both results so
// that ControlsChanged runs at most once per move.
void CImageMoveDlg::mouseMoveEvent(QMouseEvent* event) {
  bool drawn = false;
  if (m_leftRightChart.PenMove(m_leftRightRect, PointOf(event))) {
    update(ToQRect(m_leftRightRect));
    drawn = true;
  }
  if (m_frontBackChart.PenMove(m_frontBackRect, PointOf(event))) {
    update(ToQRect(m_frontBackRect));
    drawn = true;
  }
  if (drawn) ControlsChanged();
  CEffectDlg::mouseMoveEvent(event);
}

// Both pens are lifted wherever the button is released, so neither chart goes on drawing with the
// button up.
void CImageMoveDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    m_leftRightChart.PenUp(m_leftRightRect, PointOf(event));
    m_frontBackChart.PenUp(m_frontBackRect, PointOf(event));
    ControlsChanged();
  }
  CEffectDlg::mouseReleaseEvent(event);
}

// Draws both charts in full; Qt clips the painting to the region that was asked to update.
void CImageMoveDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawChart(painter, m_leftRightChart, m_leftRightRect);
  DrawChart(painter, m_frontBackChart, m_frontBackRect);
}
