// The help window over QTextBrowser.
#include "platform/HelpWindow.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>

#include "platform/ApplicationTitle.h"
#include "platform/MessageBox.h"

namespace {

// Finds a help document on disk and shows it in one text browser that is reused from call to call.
// The guarded pointer turns null by itself when the browser is destroyed, so closing the window,
// which deletes it, makes the next request build a new one. A plain pointer here would dangle
// after the first close.
QPointer<QTextBrowser> g_helpWindow;

constexpr int kHelpWidth = 720;
constexpr int kHelpHeight = 600;

}  // namespace

void ShowHelpContents(const QStringList& candidates, const QString& section) {
  QString found;
  for (const QString& path : candidates) {
    if (QFileInfo(path).isFile()) {
      found = path;
      break;
    }
  }
  if (found.isEmpty()) {
    ShowMessageBox(QCoreApplication::translate("HelpWindow", "ヘルプファイルが見つかりません。\n") +
                   candidates.join(QLatin1Char('\n')));
    return;
  }
  if (g_helpWindow == nullptr) {
    // A window of its own, not owned by any dialog, so that a modal dialog never blocks it.
    g_helpWindow = new QTextBrowser;
    g_helpWindow->setAttribute(Qt::WA_DeleteOnClose);
    g_helpWindow->resize(kHelpWidth, kHelpHeight);
    new QShortcut(QKeySequence(Qt::Key_Escape), g_helpWindow, [] { g_helpWindow->close(); });
  }
  QUrl url = QUrl::fromLocalFile(found);
  if (!section.isEmpty()) url.setFragment(section);
  g_helpWindow->setSource(url);
  // The reused window may still be scrolled from an earlier request, so without a section the page
  // goes back to its top.
  if (section.isEmpty()) g_helpWindow->verticalScrollBar()->setValue(0);
  const QString title = g_helpWindow->documentTitle();
  g_helpWindow->setWindowTitle(title.isEmpty() ? ApplicationTitle() : title);
  g_helpWindow->show();
  g_helpWindow->raise();
  g_helpWindow->activateWindow();
}

// Deleting through a null pointer does nothing, so this may be called with no window open.
void CloseHelpWindow() { delete g_helpWindow; }
