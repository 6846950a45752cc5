// Drawing the goniometer; its axes are kept, so a step of playback redraws only the points.
#include "soundview/GoniometerView.h"

#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

// Shows a StereoImage as a picture scaled into a centred square, over a background with axes.
// SetImage turns the counts into pixels of m_points and schedules a repaint; paintEvent lays down
// m_backdrop, then the points, the letters and the frame. A null m_backdrop means it must be drawn
// again: resizeEvent and changeEvent clear it, and the next paint calls DrawBackdrop. Qt is told
// not to erase the widget first, so the backdrop has to cover all of it.
GoniometerView::GoniometerView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_points = QImage(StereoImage::kGrid, StereoImage::kGrid, QImage::Format_ARGB32_Premultiplied);
  m_points.fill(Qt::transparent);
}

size_t GoniometerView::MemoryBytes() const {
  return static_cast<size_t>(m_points.sizeInBytes()) +
         static_cast<size_t>(m_backdrop.width()) * m_backdrop.height() * m_backdrop.depth() / 8;
}

QRect GoniometerView::PlotRect() const {
  const int side = std::max(1, std::min(width(), height()) - 4);
  return QRect((width() - side) / 2, (height() - side) / 2, side, side);
}

QPoint GoniometerView::CellCenter(int column, int row) const {
  const QRect plot = PlotRect();
  // Counting in half cells keeps the centre in integers: with a plot 2 * kGrid pixels wide, column
  // 0 is centred at offset 1 and column 1 at offset 3.
  return QPoint(plot.left() + (2 * column + 1) * plot.width() / (2 * StereoImage::kGrid),
                plot.top() + (2 * row + 1) * plot.height() / (2 * StereoImage::kGrid));
}

// Brightness grows with the logarithm of the count, so that a few stray frames still show
// beside millions on one spot.
void GoniometerView::SetImage(const StereoImage& image) {
  const QColor color = palette().color(QPalette::Highlight);
  // log1p takes the logarithm of one plus the count, so an empty image gives 0 here, and the test
  // in the loop keeps it from being a divisor.
  const double top = std::log1p(static_cast<double>(image.MaxDensity()));
  for (int row = 0; row < StereoImage::kGrid; ++row) {
    auto* line = reinterpret_cast<QRgb*>(m_points.scanLine(row));
    for (int column = 0; column < StereoImage::kGrid; ++column) {
      const uint32_t count = image.Density(column, row);
      if (count == 0 || top <= 0) {
        line[column] = qRgba(0, 0, 0, 0);
        continue;
      }
      // Opacity starts above 0.35 and reaches about 1 in the densest cell. With a maximum of 999,
      // a cell hit once gets 0.35 + 0.65 * 0.693 / 6.908, about 0.415, or alpha 105.
      const double share = 0.35 + 0.65 * std::log1p(static_cast<double>(count)) / top;
      const int alpha = std::clamp(static_cast<int>(share * 255), 0, 255);
      // The image format stores colours already multiplied by their alpha.
      line[column] = qPremultiply(qRgba(color.red(), color.green(), color.blue(), alpha));
    }
  }
  update();
}

void GoniometerView::resizeEvent(QResizeEvent* event) {
  m_backdrop = QPixmap();
  QWidget::resizeEvent(event);
}

void GoniometerView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::PaletteChange) m_backdrop = QPixmap();
  QWidget::changeEvent(event);
}

void GoniometerView::DrawBackdrop() {
  const qreal pixelRatio = devicePixelRatioF();
  // The pixmap is sized in device pixels, 400 for a side of 200 at ratio 2; setting its ratio lets
  // the drawing below stay in widget coordinates.
  m_backdrop = QPixmap(size() * pixelRatio);
  m_backdrop.setDevicePixelRatio(pixelRatio);
  QPainter painter(&m_backdrop);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const QRect plot = PlotRect();
  painter.fillRect(plot, palette().color(QPalette::Base));
  painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DotLine));
  painter.drawLine(plot.topLeft(), plot.bottomRight());
  painter.drawLine(plot.topRight(), plot.bottomLeft());
  painter.drawLine(plot.center().x(), plot.top(), plot.center().x(), plot.bottom());
  painter.drawLine(plot.left(), plot.center().y(), plot.right(), plot.center().y());
}

void GoniometerView::paintEvent(QPaintEvent*) {
  // The pixel ratio can change without a resize, as when the window moves to another screen, so it
  // is compared at each paint.
  if (m_backdrop.isNull() || m_backdrop.devicePixelRatio() != devicePixelRatioF()) DrawBackdrop();
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_backdrop);
  const QRect plot = PlotRect();
  painter.drawImage(plot, m_points);
  painter.setPen(palette().color(QPalette::Text));
  const QRect corner(0, 0, 16, fontMetrics().height());
  painter.drawText(corner.translated(plot.topLeft() + QPoint(3, 1)), Qt::AlignLeft, "L");
  painter.drawText(corner.translated(plot.topRight() + QPoint(-18, 1)), Qt::AlignRight, "R");
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(plot.adjusted(0, 0, -1, -1));
}
