// Loading the catalogues of the program's language.
#include "platform/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "language/Language.h"

namespace {

// Beside the program in the build tree; installed, in the data folder beside the program's
// folder, or where the installation was configured to put it.
QStringList CatalogueFolders() {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  return {
      programFolder.filePath(QStringLiteral("translations")),
      QDir::cleanPath(programFolder.filePath(QStringLiteral(ORBELLE_RELATIVE_TRANSLATIONS_PATH))),
      QStringLiteral(ORBELLE_INSTALLED_TRANSLATIONS_PATH)};
}

QTranslator& Catalogue() {
  static QTranslator translator;
  return translator;
}

void InstallCatalogue(const QString& name, const QStringList& folders) {
  for (const QString& folder : folders) {
    if (Catalogue().load(name, folder)) {
      QCoreApplication::installTranslator(&Catalogue());
      return;
    }
  }
}

}  // namespace

void InstallTranslations() {
  QCoreApplication::removeTranslator(&Catalogue());
  if (ProgramLanguage() == Language::Japanese) {
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    InstallCatalogue(QStringLiteral("qtbase_ja"),
                     {QLibraryInfo::path(QLibraryInfo::TranslationsPath)});
  } else {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    InstallCatalogue(QStringLiteral("orbelle_en"), CatalogueFolders());
  }
}
