// The stereo image as a goniometer: each frame a point on the L/R plane turned 45 degrees,
// so that mono stands upright and opposite sides lie flat; drawn as a density of points.
#pragma once

#include <QWidget>

#include "soundview/StereoImage.h"

class GoniometerView : public QWidget {
  Q_OBJECT

 public:
  explicit GoniometerView(QWidget* parent = nullptr);
  void SetImage(const StereoImage& image);

  // The square the points are drawn in, and the pixel of a grid cell's centre.
  QRect PlotRect() const;
  QPoint CellCenter(int column, int row) const;
  size_t MemoryBytes() const { return static_cast<size_t>(m_points.sizeInBytes()); }

  QSize sizeHint() const override { return {200, 200}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage m_points;
};
