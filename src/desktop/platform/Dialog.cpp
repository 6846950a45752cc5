// CDialog over QDialog.
#include "platform/Dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <cstring>

#include "platform/Application.h"
#include "platform/DialogControls.h"
#include "platform/DialogFont.h"
#include "platform/RunningDialogs.h"

namespace {

// Tab reaches a radio group at its checked button, or at its first while none is checked; the
// arrow keys move within the group.
void KeepGroupTabStop(QButtonGroup* group) {
  const QList<QAbstractButton*> buttons = group->buttons();
  // constFirst needs a non-empty list, so GroupRadioButtons adds a button before it calls this.
  const QAbstractButton* stop =
      group->checkedButton() != nullptr ? group->checkedButton() : buttons.constFirst();
  for (QAbstractButton* button : buttons) {
    // ClickFocus takes a button out of the Tab order but still lets the mouse and setFocus reach
    // it.
    button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
  }
}

bool IsEnterKey(const QKeyEvent* event) {
  // Modifiers must match exactly, and Qt marks the keypad's Enter with KeypadModifier. Shift+Enter
  // fails both tests and goes on to QDialog.
  return (event->key() == Qt::Key_Return && event->modifiers() == Qt::NoModifier) ||
         (event->key() == Qt::Key_Enter && event->modifiers() == Qt::KeypadModifier);
}

}  // namespace

// Only a reference is kept, so the template must outlive the dialog: key handling and lookups
// still read it after the build.
CDialog::CDialog(const DialogTemplate& dialogTemplate) : m_template(dialogTemplate) {}

CDialog::~CDialog() = default;

int CDialog::DoModal() {
  // Create comes before the registration because it may take Innermost() as owner; registered
  // first, the dialog could become its own parent.
  Create();
  const RunningDialog running(this);
  return exec();
}

void CDialog::Create() {
  // DoModal after Create finds the window built, so controls are not made twice and OnInitDialog
  // runs once.
  if (m_created) return;
  m_created = true;
  Qt::WindowFlags flags = Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint;
  flags |= m_template.appWindow ? Qt::Window : Qt::Dialog;
  QWidget* owner = parentWidget() != nullptr ? parentWidget() : Innermost();
  setParent(owner, flags);
  // Blocks only its owners, so the help window stays usable beside it.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(TemplateText(m_template.caption));
  setFont(TemplateFont(m_template));
  // The font must be set first: the window size and every control rectangle are scaled by the
  // units measured from it.
  m_baseUnits = BaseUnitsOf(font());
  setFixedSize(DluToPixelsX(m_template.width, m_baseUnits),
               DluToPixelsY(m_template.height, m_baseUnits));
  BuildControls();
  // The section is read when the key is pressed, so SetHelpSection also works after the build.
  new QShortcut(QKeySequence::HelpContents, this,
                [this] { CWinApp::Current().OnHelp(m_helpSection); });
  new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this,
                [this] { ShowSystemMenu(mapToGlobal(QPoint(0, 0))); });
  // When OnInitDialog returns false, the focus stays where the override put it.
  if (OnInitDialog()) FocusFirstTabStop();
}

void CDialog::BuildControls() {
  for (const ControlTemplate& control : m_template.controls) {
    QWidget* widget = CreateControl(control, this, m_baseUnits);
    // Every control is pushed, even one without an ID, so m_controlList[i] belongs to
    // m_template.controls[i]. Grouping, focus and row lookup rely on that pairing.
    m_controlList.push_back(widget);
    // When two controls share an ID, the later one is what GetDlgItem finds.
    if (control.id != kNoControlId) m_controls[control.id] = widget;
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
      const int id = control.id;
      connect(button, &QPushButton::clicked, this, [this, id] { OnCommand(id); });
    }
  }
  GroupRadioButtons();
}

// Radio buttons exclude each other within a group: from one control marked as a group start
// to the next.
void CDialog::GroupRadioButtons() {
  QButtonGroup* group = nullptr;
  for (size_t i = 0; i < m_template.controls.size(); ++i) {
    // A group mark on any kind of control ends the group. Radio A (marked), radio B, a marked
    // label and radio C give the groups {A, B} and {C}; an unmarked label would leave C with A and
    // B.
    if ((m_template.controls[i].style & kGroup) != 0) group = nullptr;
    auto* radio = qobject_cast<QRadioButton*>(m_controlList[i]);
    if (radio == nullptr) continue;
    if (group == nullptr) {
      group = new QButtonGroup(this);
      connect(group, &QButtonGroup::buttonToggled, this, [group] { KeepGroupTabStop(group); });
    }
    group->addButton(radio);
    // Replaces the focus policy from the template, so that a group with nothing checked yet
    // already has one tab stop.
    KeepGroupTabStop(group);
  }
}

void CDialog::FocusFirstTabStop() {
  for (size_t i = 0; i < m_template.controls.size(); ++i) {
    QWidget* widget = m_controlList[i];
    // isHidden rather than isVisible: before the dialog is shown, isVisible is false for every
    // child.
    if ((m_template.controls[i].style & kTabStop) != 0 && widget->isEnabled() &&
        !widget->isHidden()) {
      widget->setFocus();
      return;
    }
  }
}

void CDialog::EndDialog(int result) { done(result); }

QWidget* CDialog::GetDlgItem(int id) const {
  const auto found = m_controls.find(id);
  return found != m_controls.end() ? found->second : nullptr;
}

QWidget* CDialog::GetRowItem(const char* row, int choice) const {
  // The list is empty until the window is built, as the map is.
  for (size_t i = 0; i < m_controlList.size(); ++i) {
    // Controls without a row have a null pointer there, which strcmp must not get.
    const ControlTemplate& control = m_template.controls[i];
    if (control.row != nullptr && std::strcmp(control.row, row) == 0 && control.choice == choice) {
      return m_controlList[i];
    }
  }
  return nullptr;
}

CDialog* CDialog::Innermost() {
  // Only DoModal makes a dialog a running one.
  return static_cast<CDialog*>(InnermostRunningDialog());
}

bool CDialog::OnInitDialog() { return true; }

void CDialog::OnCommand(int id) {
  if (id == kIdOk) OnOK();
  if (id == kIdCancel) OnCancel();
}

void CDialog::OnOK() { EndDialog(kIdOk); }

void CDialog::OnCancel() { EndDialog(kIdCancel); }

void CDialog::OnSysCommand(int command) {
  // The low four bits are left out of the comparison, so 0x1234 would count as 0x1230. close()
  // leads to reject, so the menu's close takes the same path as Esc.
  if ((command & 0xFFF0) == kSysCommandClose) close();
}

// QDialog::reject is not called: the dialog ends only if OnCancel gets to EndDialog, so an
// override can keep it open.
void CDialog::reject() { DeliverCommand(kIdCancel); }

void CDialog::DeliverCommand(int id) {
  const QWidget* button = GetDlgItem(id);
  // Only a disabled button blocks its command. With no such button the command still goes through,
  // so Esc works in a dialog without a cancel button.
  if (button != nullptr && !button->isEnabled()) {
    QApplication::beep();
    return;
  }
  OnCommand(id);
}

int CDialog::DefaultCommandId() const {
  for (const ControlTemplate& control : m_template.controls) {
    // The first default button in template order wins; without one, Enter means kIdOk even if no
    // control has that ID.
    if (control.type == ControlType::DefaultPushButton) return control.id;
  }
  return kIdOk;
}

void CDialog::keyPressEvent(QKeyEvent* event) {
  // Enter presses the focused push button; anywhere else it is the default command.
  if (IsEnterKey(event)) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr) {
      // click() reaches OnCommand through the connection made in BuildControls, and does nothing
      // on a disabled button.
      button->click();
    } else {
      DeliverCommand(DefaultCommandId());
    }
    return;
  }
  QDialog::keyPressEvent(event);
}

void CDialog::contextMenuEvent(QContextMenuEvent* event) {
  // The window menu opens only for a right click on the dialog's own surface; keyboard requests
  // and clicks on a control are passed on.
  if (event->reason() != QContextMenuEvent::Mouse || childAt(event->pos()) != nullptr) {
    event->ignore();
    return;
  }
  ShowSystemMenu(event->globalPos());
}

void CDialog::ShowSystemMenu(QPoint globalPosition) {
  const int command = m_windowMenu.Popup(this, globalPosition);
  if (command != 0) OnSysCommand(command);
}
