// Renders the main menu, the About box and every effect dialog, as they open in each language,
// to PNG files in the folder given on the command line, for checking them by eye against the
// templates.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/AboutDlg.h"
#include "app/MainMenuDlg.h"
#include "dialogs/EffectDialogs.h"
#include "effects/EffectRegistry.h"
#include "language/Language.h"
#include "platform/Application.h"
#include "platform/Translations.h"
#include "templates/DialogTemplates.h"

namespace {

bool Save(CDialog& dialog, const QDir& folder, const QString& name) {
  dialog.Create();
  dialog.show();
  QApplication::processEvents();
  const QString path = folder.filePath(QString::number(dialog.Template().id) + "-" + name + ".png");
  const bool saved = dialog.grab().save(path);
  dialog.hide();
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
  return saved;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    return 2;
  }
  SetUpPlatform();
  InstallResourceImages();
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) return 1;
  bool ok = true;
  for (const auto& [language, suffix] :
       {std::pair{Language::Japanese, "-ja"}, std::pair{Language::English, "-en"}}) {
    SetProgramLanguage(language);
    InstallTranslations();
    CMainMenuDlg mainMenu;
    ok &= Save(mainMenu, folder, QStringLiteral("main-menu") + suffix);
    CAboutDlg about;
    ok &= Save(about, folder, QStringLiteral("about") + suffix);
    for (const EffectDescriptor* effect : AllEffects()) {
      const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
      ok &= Save(*dialog, folder, QString::fromUtf8(effect->cliName) + suffix);
    }
  }
  return ok ? 0 : 1;
}
