// The last five source files opened, newest first, kept per user between runs in
// $XDG_CONFIG_HOME/orbelle/recent-files.conf.
#pragma once

#include <QString>
#include <QStringList>

inline constexpr int kRecentFileCount = 5;

QStringList RecentFiles();
// Puts path first, dropping it from further down and the oldest beyond the five.
void NoteRecentFile(const QString& path);
