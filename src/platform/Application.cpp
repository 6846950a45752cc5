// The application object and the platform's one-time set-up.
#include "platform/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/DialogFont.h"
#include "platform/HelpWindow.h"

namespace {

// Runs the program in a fixed order: the platform is set up first, then InitInstance runs, and
// only after it returns is the help window closed. Run returns 0 whatever InitInstance answers.
// OnHelp hands on a list of paths headed by the executable's own path with .html added.
CWinApp* g_application = nullptr;

constexpr char kDialogFontName[] = "ＭＳ Ｐゴシック";
constexpr int kDialogFontPoints = 9;

}  // namespace

CWinApp::CWinApp() { g_application = this; }

CWinApp::~CWinApp() {
  if (g_application == this) g_application = nullptr;
}

CWinApp& CWinApp::Current() {
  static CWinApp fallback;
  return g_application != nullptr ? *g_application : fallback;
}

int CWinApp::Run() {
  SetUpPlatform();
  InitInstance();
  CloseHelpWindow();
  return 0;
}

bool CWinApp::InitInstance() { return false; }

void CWinApp::OnHelp() {
  QStringList paths = m_helpFilePaths;
  paths.prepend(QCoreApplication::applicationFilePath() + ".html");
  ShowHelpContents(paths);
}

void SetUpPlatform() {
  InstallFontSubstitutes();
  QFont font{QString::fromUtf8(kDialogFontName)};
  font.setPointSize(kDialogFontPoints);
  // The standard dialogs and message boxes then show Japanese in the dialogs' face.
  QApplication::setFont(font);
  // Static because Qt keeps the pointer and no copy: a local translator would be removed again
  // when the function returned.
  static QTranslator translator;
  if (translator.load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(&translator);
  }
}
