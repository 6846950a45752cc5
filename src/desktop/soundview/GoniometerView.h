// The stereo image as a goniometer: each frame a point on the L/R plane turned 45 degrees,
// so that mono stands upright and opposite sides lie flat; drawn as a density of points.
#pragma once

#include <QPixmap>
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
  size_t MemoryBytes() const;

  QSize sizeHint() const override { return {200, 200}; }
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The background and the axes, kept for the size and scale they were drawn at.
  void DrawBackdrop();

  QImage m_points;
  QPixmap m_backdrop;
};
