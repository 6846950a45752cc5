// Builds the mask from a font's glyph outlines. The outline is fitted to its box after the
// slant, so the result fills the box whatever face the system resolves.
#include "res/art/Lettering.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <algorithm>

namespace {

// Renders text into an alpha mask that callers sample pixel by pixel. The constructor takes the
// glyph outlines at a nominal size, slants them, measures the result, fits it to the box and only
// then rasterises, so the font's pixel size does not decide the final size. Top and bottom come
// from the fitted outline.
QFont LetteringFont() {
  QFont font;
  font.setFamilies({"DejaVu Sans", "Liberation Sans", "Nimbus Sans", "IPAPGothic"});
  font.setStyleHint(QFont::SansSerif);
  font.setWeight(QFont::Black);
  font.setPixelSize(100);
  return font;
}

}  // namespace

LetteringMask::LetteringMask(int width, int height, const QString& text, const QRectF& box,
                             double slant)
    : alpha_(width, height, QImage::Format_ARGB32_Premultiplied) {
  alpha_.fill(Qt::transparent);
  QPainterPath outline;
  outline.addText(0, 0, LetteringFont(), text);
  // Heights above the baseline are negative y, so the negative shear leans the letters right: with
  // slant 0.28 a point at y = -100 moves 28 to the right.
  outline = QTransform().shear(-slant, 0).map(outline);

  const QRectF bounds = outline.boundingRect();
  const double scale = std::min(box.width() / bounds.width(), box.height() / bounds.height());
  const QPointF centre = box.center();
  // Points pass through these steps in reverse order: the outline's centre moves to the origin, is
  // scaled there, then goes to the centre of the box.
  QTransform fit;
  fit.translate(centre.x(), centre.y());
  fit.scale(scale, scale);
  fit.translate(-bounds.center().x(), -bounds.center().y());
  outline = fit.map(outline);
  top_ = outline.boundingRect().top();
  bottom_ = outline.boundingRect().bottom();

  QPainter painter(&alpha_);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(outline, Qt::white);
}

double LetteringMask::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= alpha_.width() || y >= alpha_.height()) return 0.0;
  return qAlpha(alpha_.pixel(x, y)) / 255.0;
}

double LetteringMask::Grown(int x, int y, int radius) const {
  double most = 0.0;
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      // The added radius rounds the reach generously: radius 1 allows up to 2 and so takes in the
      // diagonals, while radius 2 allows up to 6 and leaves out the corners at 8.
      if (dx * dx + dy * dy <= radius * radius + radius) most = std::max(most, At(x + dx, y + dy));
    }
  }
  return most;
}
