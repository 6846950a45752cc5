// Icon 128: white "3D" on dark blue, crossed by a bright blue band. The letters are shapes
// laid out on the 32-pixel grid with even coordinates, so that both sizes rasterise cleanly.
#include <QPainter>
#include <QPainterPath>

#include "res/art/ArtPalette.h"
#include "res/art/Artwork.h"
#include "res/art/DitherCanvas.h"

namespace {

QPainterPath Box(double x, double y, double width, double height, double radius = 0) {
  QPainterPath path;
  path.addRoundedRect(x, y, width, height, radius, radius);
  return path;
}

// A bowl open to the left: square on the left, rounded on the right.
QPainterPath Bowl(double x, double y, double width, double height, double radius) {
  return Box(x, y, width - radius, height).united(Box(x, y, width, height, radius));
}

QPainterPath Letters() {
  // Two bowls stacked, the middle stroke shorter than the outer ones.
  const QPainterPath upper = Bowl(2, 6, 12, 12, 3).subtracted(Box(2, 10, 8, 4));
  const QPainterPath lower = Bowl(2, 14, 12, 12, 3).subtracted(Box(2, 18, 8, 4));
  const QPainterPath three = upper.united(lower).subtracted(Box(2, 14, 4, 4));
  const QPainterPath d = Bowl(18, 6, 12, 20, 6).subtracted(Bowl(22, 10, 4, 12, 2));
  return three.united(d);
}

// The letters as a mask, rasterised without antialiasing by pixel centres.
QImage LetterMask(int size) {
  QImage mask(size, size, QImage::Format_ARGB32_Premultiplied);
  mask.fill(Qt::transparent);
  QPainter painter(&mask);
  painter.scale(size / 32.0, size / 32.0);
  painter.fillPath(Letters(), Qt::white);
  return mask;
}

bool Inside(const QImage& mask, int x, int y) {
  return x >= 0 && y >= 0 && x < mask.width() && y < mask.height() && qAlpha(mask.pixel(x, y));
}

}  // namespace

QImage IconImage(int size) {
  if (size != 16 && size != 32) return {};
  const int bandTop = size * 13 / 32;
  const int bandBottom = size * 19 / 32;
  const QImage mask = LetterMask(size);
  DitherCanvas canvas(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned char colour = kBlue1;
      if (y == bandTop)
        colour = kBandLight;
      else if (y > bandTop && y < bandBottom)
        colour = kBandBlue;
      if (Inside(mask, x - 1, y - 1)) colour = kShadow;
      if (Inside(mask, x, y)) colour = kWhite;
      canvas.Cover(x, y, colour, 1.0);
    }
  }
  return canvas.Image();
}

QIcon ApplicationIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(IconImage(32)));
  icon.addPixmap(QPixmap::fromImage(IconImage(16)));
  return icon;
}
