// orbelle-artwork: writes the icon and the banners as PNG files, for installation and for a
// look at the drawings. Usage: orbelle-artwork <folder> [--scale N]
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include "res/art/Artwork.h"

namespace {

bool Write(const QImage& image, const QDir& folder, const QString& name, int scale) {
  const QImage picture = scale == 1 ? image : image.scaled(image.size() * scale);
  const QString path = folder.filePath(name);
  if (picture.save(path, "PNG")) return true;
  QTextStream(stderr) << "orbelle-artwork: cannot write " << path << '\n';
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  int scale = 1;
  if (arguments.size() == 4 && arguments[2] == "--scale") scale = arguments[3].toInt();
  if ((arguments.size() != 2 && arguments.size() != 4) || scale < 1 || scale > 32) {
    QTextStream(stderr) << "usage: orbelle-artwork <folder> [--scale N]\n";
    return 2;
  }
  QDir folder(arguments[1]);
  if (!folder.mkpath(".")) {
    QTextStream(stderr) << "orbelle-artwork: cannot create " << arguments[1] << '\n';
    return 1;
  }
  bool written = Write(IconImage(32), folder, "orbelle-32.png", scale) &&
                 Write(IconImage(16), folder, "orbelle-16.png", scale);
  for (int id : {129, 130, 131}) {
    written = written && Write(BannerImage(id), folder, QString("banner-%1.png").arg(id), scale);
  }
  return written ? 0 : 1;
}
