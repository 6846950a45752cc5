// The shell and its environment.
#include "RenderShell.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

// Checks that a command line writes the same file a dialog has saved. RewriteMismatch keeps the
// saved bytes, removes the file, runs the line through RunWithRenderOnPath and compares what is
// there now; the first step to fail gives the text returned.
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

QString RewriteMismatch(const QString& line, const QString& saved, const QString& renderPath) {
  QFile file(saved);
  if (!file.open(QIODevice::ReadOnly)) return "nothing was saved at " + saved;
  const QByteArray fromDialog = file.readAll();
  file.close();
  // A plain PCM wave header takes 44 bytes.
  if (fromDialog.size() <= 44) return "the saved file holds no samples";
  // Were the old file left in place, a line that writes nothing would pass.
  if (!QFile::remove(saved)) return "the saved file cannot be removed";
  QByteArray errors;
  if (!RunWithRenderOnPath(line, renderPath, errors)) return QString::fromUtf8(errors);
  if (!file.open(QIODevice::ReadOnly) || file.readAll() != fromDialog) {
    return "the line wrote other bytes: " + line;
  }
  return {};
}
