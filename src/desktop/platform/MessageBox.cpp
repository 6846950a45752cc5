// Message boxes over QMessageBox.
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/ApplicationTitle.h"
#include "platform/RunningDialogs.h"

namespace {

// A box carries the title of the window it stands over, so that it reads as that window's;
// the program's title where none is open.
QString BoxCaption() {
  const QWidget* owner = InnermostRunningDialog();
  return owner != nullptr && !owner->windowTitle().isEmpty() ? owner->windowTitle()
                                                             : ApplicationTitle();
}

MessageBoxHook& InstalledHook() {
  static MessageBoxHook hook;
  return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { InstalledHook() = std::move(hook); }

void ShowMessageBox(const QString& text) {
  const QString caption = BoxCaption();
  if (InstalledHook()) {
    InstalledHook()(caption, text);
    return;
  }
  // A box shown during a long render must not inherit the wait cursor.
  const bool waiting = QGuiApplication::overrideCursor() != nullptr;
  if (waiting) QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
  QMessageBox box(QMessageBox::Warning, caption, text, QMessageBox::Ok, InnermostRunningDialog());
  box.setWindowModality(Qt::WindowModal);
  box.exec();
  if (waiting) QGuiApplication::restoreOverrideCursor();
}

SaveAnswer AskToSave(const QString& text) {
  QMessageBox box(QMessageBox::Question, BoxCaption(), text,
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                  InnermostRunningDialog());
  box.setWindowModality(Qt::WindowModal);
  box.button(QMessageBox::Save)->setText(QCoreApplication::translate("MessageBox", "保存(&S)"));
  box.button(QMessageBox::Discard)->setText(QCoreApplication::translate("MessageBox", "破棄(&D)"));
  box.button(QMessageBox::Cancel)->setText(QCoreApplication::translate("MessageBox", "キャンセル"));
  box.setDefaultButton(QMessageBox::Save);
  box.setEscapeButton(QMessageBox::Cancel);
  box.exec();
  if (box.clickedButton() == box.button(QMessageBox::Save)) return SaveAnswer::Save;
  if (box.clickedButton() == box.button(QMessageBox::Discard)) return SaveAnswer::Discard;
  return SaveAnswer::Cancel;
}

void MessageBoxReporter::Report(const std::string& text) {
  ShowMessageBox(QString::fromStdString(text));
}
