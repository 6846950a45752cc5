// CDialog: a modal dialog built from a template, with the dialog manager's keyboard rules,
// its controls found by ID or by the setting they show, and its own window menu.
#pragma once

#include <QDialog>
#include <map>
#include <vector>

#include "platform/DialogTemplate.h"
#include "platform/DialogUnits.h"
#include "platform/WindowMenu.h"

class CDialog : public QDialog {
  Q_OBJECT

 public:
  // The window is built by Create or DoModal, not here. A dialog without a parent gets the
  // innermost running dialog as its owner.
  explicit CDialog(const DialogTemplate& dialogTemplate);
  ~CDialog() override;

  // Builds the window, runs OnInitDialog and runs the dialog until EndDialog; the result
  // given to EndDialog.
  int DoModal();
  // Builds the window and runs OnInitDialog without showing it.
  void Create();
  void EndDialog(int result);

  QWidget* GetDlgItem(int id) const;
  template <class Control>
  Control* DlgItem(int id) const {
    return qobject_cast<Control*>(GetDlgItem(id));
  }
  // The control that shows row (for a radio button, the one of choice), or null.
  QWidget* GetRowItem(const char* row, int choice = 0) const;
  template <class Control>
  Control* RowItem(const char* row, int choice = 0) const {
    return qobject_cast<Control*>(GetRowItem(row, choice));
  }
  // Every control in template order.
  const std::vector<QWidget*>& Controls() const { return m_controlList; }
  const DialogTemplate& Template() const { return m_template; }
  DialogBaseUnits BaseUnits() const { return m_baseUnits; }

  // F1 opens the help at this anchor instead of at its contents.
  void SetHelpSection(const QString& anchor) { m_helpSection = anchor; }

  WindowMenu& GetSystemMenu() { return m_windowMenu; }
  void ShowSystemMenu(QPoint globalPosition);

  // The innermost dialog running modally, or null.
  static CDialog* Innermost();

  // Esc and the close box deliver the cancel command.
  void reject() override;

 protected:
  // Called once the controls exist; true puts the focus on the first tab stop.
  virtual bool OnInitDialog();
  // A push button's click, or a command of the dialog manager (Enter, Esc).
  virtual void OnCommand(int id);
  virtual void OnOK();
  virtual void OnCancel();
  virtual void OnSysCommand(int command);

  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  void BuildControls();
  void GroupRadioButtons();
  void FocusFirstTabStop();
  // The dialog manager refuses a command whose button is disabled.
  void DeliverCommand(int id);
  int DefaultCommandId() const;

  const DialogTemplate& m_template;
  DialogBaseUnits m_baseUnits{};
  QString m_helpSection;
  std::map<int, QWidget*> m_controls;
  std::vector<QWidget*> m_controlList;
  WindowMenu m_windowMenu;
  bool m_created = false;
};
