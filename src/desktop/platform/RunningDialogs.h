// The dialogs that run modally, innermost last: the owner of a message box or a file dialog
// opened over them. Apart from CDialog, so that the standard dialogs need no dialog header.
#pragma once

class QWidget;

// DoModal holds one while its dialog runs.
class RunningDialog {
 public:
  explicit RunningDialog(QWidget* dialog);
  ~RunningDialog();
  RunningDialog(const RunningDialog&) = delete;
  RunningDialog& operator=(const RunningDialog&) = delete;

 private:
  QWidget* m_dialog;
};

// The innermost running dialog, or null.
QWidget* InnermostRunningDialog();
