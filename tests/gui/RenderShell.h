// A copied command line run as a user runs it: by the shell, with orbelle-render on the PATH.
#pragma once

#include <QByteArray>
#include <QString>

// Runs line with /bin/sh, the folder of renderPath first on the PATH; whether it exited with 0.
// errors gets what it wrote to stderr.
bool RunWithRenderOnPath(const QString& line, const QString& renderPath, QByteArray& errors);

// Empty when the line, run so once the file saved has been removed, writes that file again
// byte for byte; otherwise what went wrong.
QString RewriteMismatch(const QString& line, const QString& saved, const QString& renderPath);
