// The shell and its environment.
#include "RenderShell.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

bool RunWithRenderOnPath(const QString& line, const QString& renderPath, QByteArray& errors) {
  QProcess shell;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("PATH",
                     QFileInfo(renderPath).absolutePath() + ":" + environment.value("PATH"));
  shell.setProcessEnvironment(environment);
  shell.start("/bin/sh", {"-c", line});
  const bool finished = shell.waitForFinished(30000);
  errors = shell.readAllStandardError();
  return finished && shell.exitCode() == 0;
}
