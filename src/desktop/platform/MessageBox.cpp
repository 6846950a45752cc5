// Message boxes over QMessageBox.
#include "platform/MessageBox.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>

#include "platform/ApplicationTitle.h"
#include "platform/RunningDialogs.h"

namespace {

MessageBoxHook& InstalledHook() {
  static MessageBoxHook hook;
  return hook;
}

}  // namespace

void SetMessageBoxHook(MessageBoxHook hook) { InstalledHook() = std::move(hook); }

void ShowMessageBox(const QString& text) {
  const QString caption = ApplicationTitle();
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

void MessageBoxReporter::Report(const std::string& text) {
  ShowMessageBox(QString::fromStdString(text));
}
