// The application object.
#include "app/EffectApp.h"

#include <QCoreApplication>
#include <QUrl>

#include "app/MainMenuDlg.h"
#include "dialogs/WaveFileDialogs.h"
#include "templates/DialogTemplates.h"

void ChooseFileFromCommandLine(const QStringList& arguments) {
  if (arguments.size() < 2 || arguments[1].isEmpty()) return;
  const QString& given = arguments[1];
  const QUrl url(given);
  ChooseWaveFile(url.isLocalFile() ? url.toLocalFile() : given);
}

// Installed, the help lies in the data folder beside the program's folder, or where the
// installation was configured to put it.
CEffectApp::CEffectApp() {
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
