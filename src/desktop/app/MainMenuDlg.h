// CMainMenuDlg: the main menu, template 102: an effect button for each effect, Help, Exit,
// the About item and the recent files of the window menu, and WAV files dropped from outside.
#pragma once

#include <QIcon>
#include <optional>
#include <string>

#include "platform/Dialog.h"

struct EffectDescriptor;

class CMainMenuDlg : public CDialog {
  Q_OBJECT

 public:
  CMainMenuDlg();

  // Asks for the source, loads it and prepares the result; true when an effect dialog may
  // open.
  bool OpenSourceFile();
  // The same for a source given without asking.
  bool LoadSourceFile(const std::string& path);

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  void OnSysCommand(int command) override;
  // One local file dropped on an effect button opens that effect with it; dropped anywhere
  // else it is chosen for the next open dialog.
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // Runs effect's dialog on the file dropped, or on the file the open dialog gives.
  void RunEffect(const EffectDescriptor& effect, const std::optional<std::string>& dropped);

  // The window menu's recent files, after its fixed items.
  void ShowRecentFiles();

  QIcon m_icon;
  size_t m_recentFilesItem = 0;
};
