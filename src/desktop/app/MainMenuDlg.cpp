// The main menu.
#include "app/MainMenuDlg.h"

#include "app/AboutDlg.h"
#include "audio/GlobalWaves.h"
#include "audio/ResultPreparation.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/WaveFileDialogs.h"
#include "effects/EffectRegistry.h"
#include "platform/Application.h"
#include "platform/MessageBox.h"
#include "res/art/Artwork.h"
#include "templates/DialogTemplates.h"

namespace {

constexpr int kHelpButton = 1048;
constexpr int kAboutCommand = 0x0010;
constexpr char kAboutItemText[] = "ﾊﾞｰｼﾞｮﾝ情報(ZELMO101) (&A)...";  // string 101

}  // namespace

CMainMenuDlg::CMainMenuDlg() : CDialog(MainMenuTemplate()), m_icon(ApplicationIcon()) {}

bool CMainMenuDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  WindowMenu& menu = GetSystemMenu();
  menu.AppendSeparator();
  menu.AppendItem(kAboutCommand, QString::fromUtf8(kAboutItemText));
  setWindowIcon(m_icon);
  return true;
}

void CMainMenuDlg::OnSysCommand(int command) {
  if ((command & 0xFFF0) == kAboutCommand) {
    CAboutDlg about;
    about.DoModal();
    return;
  }
  CDialog::OnSysCommand(command);
}

void CMainMenuDlg::OnCommand(int id) {
  if (id == kHelpButton) {
    CWinApp::Current().OnHelp();
    return;
  }
  for (const EffectDescriptor* effect : AllEffects()) {
    if (effect->buttonId != id) continue;
    // A new object for every click, so every dialog opens at its start values.
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
    if (OpenSourceFile()) dialog->DoModal();
    return;
  }
  CDialog::OnCommand(id);
}

bool CMainMenuDlg::OpenSourceFile() {
  const std::optional<std::string> path = AskWaveFileToOpen();
  if (!path) return false;
  MessageBoxReporter reporter;
  if (!g_sourceWave.Load(*path, reporter)) return false;
  return PrepareResult(g_sourceWave, g_resultWave, reporter);
}
