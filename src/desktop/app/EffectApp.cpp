// The application object.
#include "app/EffectApp.h"

#include <QApplication>
#include <QUrl>

#include "app/MainMenuDlg.h"
#include "dialogs/WaveFileDialogs.h"
#include "res/art/Artwork.h"
#include "templates/DialogTemplates.h"

void ChooseFileFromCommandLine(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1].isEmpty()) return;
  const QString& given = arguments[1];
  const QUrl url(given);
  ChooseWaveFile(url.isLocalFile() ? url.toLocalFile() : given);
}

// Installed, the help lies in the data folder beside the program's folder, or where the
// installation was configured to put it. Every window of the program, the help window among
// them, carries its icon.
CEffectApp::CEffectApp() {
  QApplication::setWindowIcon(ApplicationIcon());
  AddHelpFilePath(QString::fromUtf8(ORBELLE_RELATIVE_HELP_PATH));
  AddHelpFilePath(QString::fromUtf8(ORBELLE_INSTALLED_HELP_PATH));
}

bool CEffectApp::InitInstance() {
  InstallResourceImages();
  ChooseFileFromCommandLine(QCoreApplication::arguments());
  CMainMenuDlg mainMenu;
  m_pMainWnd = &mainMenu;
  mainMenu.DoModal();
  m_pMainWnd = nullptr;
  // The program ends with its main menu.
  return false;
}
