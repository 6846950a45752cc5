// CImageMoveDlg: the 3D sound-image movement dialog, whose two time charts are drawn with the
// mouse into the places of two hidden frames.
#pragma once

#include "chart/TimeChart.h"
#include "dialogs/EffectDlg.h"

// Keeps a chart and a rectangle for each of the two movements and offers them to CEffectDlg
// through overrides that set a chart up, read its points and replace them. A ParameterSpec tells
// those overrides which chart is meant, and ChartOf and RectOf take the same key, so a chart and
// its rectangle have to be chosen by the same row. The mouse and paint overrides work on the
// dialog itself, as the charts are plain members.
class CImageMoveDlg : public CEffectDlg {
  Q_OBJECT

 public:
  explicit CImageMoveDlg(const EffectDescriptor& effect);

  // These return references to the members, so a caller sees later changes and must not outlive
  // the dialog.
  const CTimeChart& LeftRightChart() const { return m_leftRightChart; }
  const CTimeChart& FrontBackChart() const { return m_frontBackChart; }
  const ChartRect& LeftRightRect() const { return m_leftRightRect; }
  const ChartRect& FrontBackRect() const { return m_frontBackRect; }

 protected:
  bool OnInitDialog() override;
  void InitChart(const ParameterSpec& chart) override;
  std::vector<int32_t> ChartPoints(const ParameterSpec& chart) const override;
  void SetChartPoints(const ParameterSpec& chart, const std::vector<int32_t>& points) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  CTimeChart& ChartOf(const ParameterSpec& chart);
  const CTimeChart& ChartOf(const ParameterSpec& chart) const;
  ChartRect& RectOf(const ParameterSpec& chart);

  CTimeChart m_leftRightChart;
  ChartRect m_leftRightRect;
  CTimeChart m_frontBackChart;
  ChartRect m_frontBackRect;
};
