// CWinApp: the one application object: runs InitInstance and answers the help command.
#pragma once

#include <QStringList>

class QWidget;

class CWinApp {
 public:
  CWinApp();
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The application object of the run; a default one when the program made none.
  static CWinApp& Current();

  // Sets up the platform (fonts, the catalogues of the program's language) and runs
  // InitInstance. Call once after the QApplication exists; returns the exit status.
  int Run();
  virtual bool InitInstance();

  // Help and F1: the application's help document opened at its contents, or at the section
  // with that anchor.
  void OnHelp(const QString& section = QString());
  // The help document is looked for at the program's path with ".html", then at the paths
  // added here, in order; a relative path is taken from the program's folder. In English,
  // the same paths ending ".en.html" are tried first.
  void AddHelpFilePath(const QString& path) { m_helpFilePaths.append(path); }

  QWidget* m_pMainWnd = nullptr;

 private:
  QStringList m_helpFilePaths;
};

// The set-up that Run does, for programs that show dialogs without an application object.
void SetUpPlatform();
