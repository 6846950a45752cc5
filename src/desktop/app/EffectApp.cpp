// The application object.
#include "app/EffectApp.h"

#include "app/MainMenuDlg.h"
#include "templates/DialogTemplates.h"

// Installed, the help lies in the data folder beside the program's folder, or where the
// installation was configured to put it.
CEffectApp::CEffectApp() {
  AddHelpFilePath(QString::fromUtf8(ORBELLE_RELATIVE_HELP_PATH));
  AddHelpFilePath(QString::fromUtf8(ORBELLE_INSTALLED_HELP_PATH));
}

bool CEffectApp::InitInstance() {
  InstallResourceImages();
  CMainMenuDlg mainMenu;
  m_pMainWnd = &mainMenu;
  mainMenu.DoModal();
  m_pMainWnd = nullptr;
  // The program ends with its main menu.
  return false;
}
