// The application object.
#include "app/EffectApp.h"

#include "app/MainMenuDlg.h"
#include "res/templates/DialogTemplates.h"

CEffectApp::CEffectApp() { AddHelpFilePath(QString::fromUtf8(ORBELLE_INSTALLED_HELP_PATH)); }

bool CEffectApp::InitInstance() {
  InstallResourceImages();
  CMainMenuDlg mainMenu;
  m_pMainWnd = &mainMenu;
  mainMenu.DoModal();
  m_pMainWnd = nullptr;
  // The program ends with its main menu.
  return false;
}
