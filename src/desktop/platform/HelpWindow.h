// The program's help window, showing the HTML help document.
#pragma once

#include <QStringList>

// Opens the first of candidates that exists at its contents, or at the section with that
// anchor, in the one help window; when none exists, says so in a message box.
void ShowHelpContents(const QStringList& candidates, const QString& section = QString());
void CloseHelpWindow();
