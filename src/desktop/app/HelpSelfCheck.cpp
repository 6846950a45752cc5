// The help self-check.
#include "app/HelpSelfCheck.h"

#include <QApplication>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>

#include "platform/Application.h"
#include "platform/HelpWindow.h"
#include "platform/MessageBox.h"

// Opens the help through the application's own OnHelp and takes a visible text browser among the
// top-level windows as the sign that it opened.
bool HelpSelfCheckRequested() { return qEnvironmentVariable("ORBELLE_SELF_CHECK") == "help"; }

int RunHelpSelfCheck(CWinApp& application) {
  SetUpPlatform();
  // Set before OnHelp, so that a message about missing help is already diverted to standard error.
  SetMessageBoxHook(
      [](const QString&, const QString& text) { QTextStream(stderr) << text << '\n'; });
  application.OnHelp();
  QString shown;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* browser = qobject_cast<QTextBrowser*>(window); browser && browser->isVisible()) {
      shown = browser->source().toLocalFile();
    }
  }
  CloseHelpWindow();
  if (shown.isEmpty()) return 1;
  QTextStream(stdout) << shown << '\n';
  return 0;
}
