// Icon 128: white "3D" on dark blue, crossed by a bright blue band. The letters are shapes
// laid out on a 32-unit grid with even coordinates, so that every size rasterises cleanly and
// the scalable picture is made of the very same shapes.
#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>
#include <algorithm>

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

// The band's rows and the light line along its top, and the letters' shadow offset: one
// pixel up to 32 pixels, growing with the size beyond.
struct IconGeometry {
  int bandTop;
  int bandBottom;
  int lightRows;
  int shadow;
};

IconGeometry GeometryOf(int size) {
  const int unit = std::max(1, size / 32);
  return {size * 13 / 32, size * 19 / 32, unit, unit};
}

QString SvgColour(unsigned char entry) { return QColor(ArtPalette().at(entry)).name(); }

QString SvgPathData(const QPainterPath& path) {
  QString data;
  QTextStream out(&data);
  for (int i = 0; i < path.elementCount(); ++i) {
    const QPainterPath::Element element = path.elementAt(i);
    switch (element.type) {
      case QPainterPath::MoveToElement:
        out << (data.isEmpty() ? "M" : "ZM") << element.x << ' ' << element.y;
        break;
      case QPainterPath::LineToElement:
        out << 'L' << element.x << ' ' << element.y;
        break;
      case QPainterPath::CurveToElement:
        out << 'C' << element.x << ' ' << element.y;
        break;
      case QPainterPath::CurveToDataElement:
        out << ' ' << element.x << ' ' << element.y;
        break;
    }
  }
  out << 'Z';
  return data;
}

}  // namespace

QImage IconImage(int size) {
  if (size < kSmallestIcon || size > kLargestIcon) return {};
  const IconGeometry geometry = GeometryOf(size);
  const QImage mask = LetterMask(size);
  DitherCanvas canvas(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      unsigned char colour = kBlue1;
      if (y >= geometry.bandTop && y < geometry.bandTop + geometry.lightRows)
        colour = kBandLight;
      else if (y > geometry.bandTop && y < geometry.bandBottom)
        colour = kBandBlue;
      if (Inside(mask, x - geometry.shadow, y - geometry.shadow)) colour = kShadow;
      if (Inside(mask, x, y)) colour = kWhite;
      canvas.Cover(x, y, colour, 1.0);
    }
  }
  return canvas.Image();
}

QByteArray IconSvg() {
  const QString letters = SvgPathData(Letters());
  const QString fillRule = Letters().fillRule() == Qt::WindingFill ? QStringLiteral("nonzero")
                                                                   : QStringLiteral("evenodd");
  // On the 32-unit grid, as the 32-pixel image draws it.
  const IconGeometry grid = GeometryOf(32);
  QString svg;
  QTextStream out(&svg);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "
         "viewBox=\"0 0 32 32\">\n"
      << "  <rect width=\"32\" height=\"32\" fill=\"" << SvgColour(kBlue1) << "\"/>\n"
      << "  <rect y=\"" << grid.bandTop + 1 << "\" width=\"32\" height=\""
      << grid.bandBottom - grid.bandTop - 1 << "\" fill=\"" << SvgColour(kBandBlue) << "\"/>\n"
      << "  <rect y=\"" << grid.bandTop << "\" width=\"32\" height=\"" << grid.lightRows
      << "\" fill=\"" << SvgColour(kBandLight) << "\"/>\n"
      << "  <path transform=\"translate(" << grid.shadow << ' ' << grid.shadow << ")\" fill-rule=\""
      << fillRule << "\" fill=\"" << SvgColour(kShadow) << "\" d=\"" << letters << "\"/>\n"
      << "  <path fill-rule=\"" << fillRule << "\" fill=\"" << SvgColour(kWhite) << "\" d=\""
      << letters << "\"/>\n"
      << "</svg>\n";
  return svg.toUtf8();
}

QIcon ApplicationIcon() {
  QIcon icon;
  for (int size : kIconSizes) icon.addPixmap(QPixmap::fromImage(IconImage(size)));
  return icon;
}
