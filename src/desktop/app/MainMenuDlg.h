// CMainMenuDlg: the main menu, template 102: an effect button for each effect, Help, Exit,
// and the About item of the window menu.
#pragma once

#include <QIcon>

#include "platform/Dialog.h"

class CMainMenuDlg : public CDialog {
  Q_OBJECT

 public:
  CMainMenuDlg();

  // Asks for the source, loads it and prepares the result; true when an effect dialog may
  // open.
  bool OpenSourceFile();

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  void OnSysCommand(int command) override;

 private:
  QIcon m_icon;
};
