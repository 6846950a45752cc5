// Draws the banners and the icon with QPainter and reduces them to the 16-colour palette.
#include "res/art/Artwork.h"

#include <QFont>
#include <QPainter>

// Paints each picture in 32-bit colour, then dithers it down to an indexed image; the pixmap and
// icon functions wrap those images. A number without a banner ends before any painting, and its
// null image becomes a null pixmap.
QImage BannerImage(int resourceId) {
  const char* text = nullptr;
  switch (resourceId) {
    case 129: text = "FOR STEREO"; break;
    case 130: text = "FOR MONORAL"; break;
    case 131: text = "FOR MONO & ST"; break;
    default: return {};
  }
  QImage image(320, 40, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 128));
  QPainter painter(&image);
  QFont font("DejaVu Sans", 20, QFont::Bold, true);
  painter.setFont(font);
  painter.setPen(QColor(0, 255, 255));
  painter.drawText(image.rect(), Qt::AlignCenter, text);
  // Painting has to end before the image is read for the conversion.
  painter.end();
  return image.convertToFormat(QImage::Format_Indexed8, Qt::OrderedDither);
}

QImage IconImage(int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(QColor(0, 0, 128));
  QPainter painter(&image);
  // The band keeps its proportions at either size: rows 12 to 19 of 32, rows 6 to 9 of 16.
  painter.fillRect(0, size * 3 / 8, size, size / 4, QColor(0, 0, 255));
  painter.setPen(Qt::white);
  painter.drawText(image.rect(), Qt::AlignCenter, "3D");
  painter.end();
  return image.convertToFormat(QImage::Format_Indexed8, Qt::OrderedDither);
}

QPixmap BannerBitmap(int resourceId) { return QPixmap::fromImage(BannerImage(resourceId)); }

QIcon ApplicationIcon() {
  QIcon icon;
  icon.addPixmap(QPixmap::fromImage(IconImage(32)));
  icon.addPixmap(QPixmap::fromImage(IconImage(16)));
  return icon;
}
