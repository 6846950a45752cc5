// The recent-files list in its settings file.
#include "app/RecentFiles.h"

#include <QFileInfo>
#include <QSettings>

#include "presets/PresetFolder.h"

namespace {

constexpr char kFilesKey[] = "files";

std::optional<QString> SettingsPath() {
  const std::optional<std::filesystem::path> home = ConfigHome();
  if (!home) return std::nullopt;
  return QString::fromStdString((*home / "orbelle" / "recent-files.conf").string());
}

}  // namespace

// Read afresh each time, so that what another running instance opened counts as well.
QStringList RecentFiles() {
  const std::optional<QString> path = SettingsPath();
  if (!path) return {};
  QStringList files = QSettings(*path, QSettings::IniFormat).value(kFilesKey).toStringList();
  files.removeAll(QString());
  return files.mid(0, kRecentFileCount);
}

void NoteRecentFile(const QString& path) {
  const std::optional<QString> settingsPath = SettingsPath();
  if (!settingsPath) return;
  const QString absolute = QFileInfo(path).absoluteFilePath();
  QStringList files = RecentFiles();
  files.removeAll(absolute);
  files.prepend(absolute);
  QSettings settings(*settingsPath, QSettings::IniFormat);
  settings.setValue(kFilesKey, files.mid(0, kRecentFileCount));
}
