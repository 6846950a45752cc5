// The application object and the platform's one-time set-up.
#include "platform/Application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include "language/Language.h"
#include "platform/DialogFont.h"
#include "platform/HelpWindow.h"
#include "platform/Translations.h"

namespace {

// In English, each document's English edition "NAME.en.html" comes first; the Japanese ones
// stay as the last resort.
QStringList HelpInProgramLanguage(const QStringList& japanese) {
  if (ProgramLanguage() == Language::Japanese) return japanese;
  QStringList paths;
  static const QRegularExpression htmlEnding(QStringLiteral("\\.html$"));
  for (const QString& path : japanese) {
    paths.append(QString(path).replace(htmlEnding, QStringLiteral(".en.html")));
  }
  return paths + japanese;
}

CWinApp* g_application = nullptr;

constexpr char kDialogFontName[] = "ＭＳ Ｐゴシック";
constexpr int kDialogFontPoints = 9;

}  // namespace

CWinApp::CWinApp() { g_application = this; }

CWinApp::~CWinApp() {
  if (g_application == this) g_application = nullptr;
}

CWinApp& CWinApp::Current() {
  if (g_application != nullptr) return *g_application;
  // Made only when the program has no application object, since it registers itself as one.
  static CWinApp fallback;
  return fallback;
}

int CWinApp::Run() {
  SetUpPlatform();
  InitInstance();
  CloseHelpWindow();
  return 0;
}

bool CWinApp::InitInstance() { return false; }

void CWinApp::OnHelp(const QString& section) {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  QStringList paths{QCoreApplication::applicationFilePath() + ".html"};
  for (const QString& path : m_helpFilePaths)
    paths.append(QDir::cleanPath(programFolder.filePath(path)));
  ShowHelpContents(HelpInProgramLanguage(paths), section);
}

void SetUpPlatform() {
  InstallFontSubstitutes();
  QFont font{QString::fromUtf8(kDialogFontName)};
  font.setPointSize(kDialogFontPoints);
  // The standard dialogs and message boxes then show Japanese in the dialogs' face.
  QApplication::setFont(font);
  InstallTranslations();
}
