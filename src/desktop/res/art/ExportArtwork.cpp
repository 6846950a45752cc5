// orbelle-artwork: writes the icon at every size and the banners as PNG files, and the icon as
// SVG, for installation and for a look at the drawings. Usage: orbelle-artwork <folder>
// [--scale N]
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTextStream>

#include "res/art/Artwork.h"

namespace {

// Command-line tool that writes the SVG icon, then the icon PNGs, then the banners into a folder
// it creates if needed. The results chain through one flag, so the first failure skips the
// remaining writes and makes the exit code 1; unusable arguments give 2. Both writers report their
// own failure on standard error.
bool Write(const QImage& image, const QDir& folder, const QString& name, int scale) {
  // The default fast transformation repeats pixels instead of blending them, so enlarging adds no
  // colours: a 320 × 40 banner at scale 3 becomes 960 × 120.
  const QImage picture = scale == 1 ? image : image.scaled(image.size() * scale);
  const QString path = folder.filePath(name);
  if (picture.save(path, "PNG")) return true;
  QTextStream(stderr) << "orbelle-artwork: cannot write " << path << '\n';
  return false;
}

bool WriteSvg(const QDir& folder) {
  QFile file(folder.filePath("orbelle.svg"));
  if (file.open(QIODevice::WriteOnly) && file.write(IconSvg()) == IconSvg().size()) return true;
  QTextStream(stderr) << "orbelle-artwork: cannot write " << file.fileName() << '\n';
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  // Must exist before the banners are drawn, since Qt needs the application object for fonts.
  QGuiApplication app(argc, argv);
  const QStringList arguments = app.arguments();
  int scale = 1;
  // Text that is not a number converts to 0, which the range check below turns into the usage
  // message.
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
  bool written = WriteSvg(folder);
  for (int size : kIconSizes) {
    written = written && Write(IconImage(size), folder, QString("orbelle-%1.png").arg(size), scale);
  }
  for (int id : {129, 130, 131}) {
    written = written && Write(BannerImage(id), folder, QString("banner-%1.png").arg(id), scale);
  }
  return written ? 0 : 1;
}
