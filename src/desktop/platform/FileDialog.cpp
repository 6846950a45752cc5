// File dialogs over Qt's own QFileDialog, so that filters behave the same on every desktop.
#include "platform/FileDialog.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include "platform/FileDetails.h"
#include "platform/RunningDialogs.h"

namespace {

constexpr int kDialogWidth = 820;
constexpr int kDialogHeight = 500;

FileDialogHook& InstalledHook() {
  static FileDialogHook hook;
  return hook;
}

// "*.*" means every file here, with or without a dot.
QString QtPattern(const QString& pattern) {
  return pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern;
}

// Qt reads an entry's patterns from the parentheses at its end, so the entry Qt holds carries
// ours there; the combo box then shows our label as it stands.
QString QtNameFilter(const FileFilter& filter) {
  QStringList patterns;
  for (const QString& pattern : filter.patterns) patterns.append(QtPattern(pattern));
  return filter.label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}

void ShowOwnLabels(QFileDialog& dialog, const std::vector<FileFilter>& filters) {
  auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  if (combo == nullptr || combo->count() != static_cast<int>(filters.size())) return;
  for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, filters[i].label);
}

// The detail view's columns fit their contents, so that sizes and dates are not cut short.
void FitDetailColumns(QFileDialog& dialog) {
  auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  if (details == nullptr) return;
  QHeaderView* header = details->header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(QHeaderView::ResizeToContents);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
}

// Open dialogs add the default extension only when the name as typed names no file.
QString WithDefaultExtension(const QString& path, const QString& extension) {
  const QFileInfo typed(path);
  if (typed.exists() || !typed.suffix().isEmpty() || extension.isEmpty()) return path;
  const QString extended = path + QLatin1Char('.') + extension;
  return QFileInfo::exists(extended) ? extended : path;
}

void StartAt(QFileDialog& dialog, const QString& path) {
  if (path.isEmpty()) return;
  const QFileInfo start(path);
  if (start.isDir()) {
    dialog.setDirectory(start.absoluteFilePath());
    return;
  }
  dialog.setDirectory(start.absolutePath());
  // A save dialog also takes a name not yet there, as the name it suggests.
  if (start.exists() || dialog.acceptMode() == QFileDialog::AcceptSave) {
    dialog.selectFile(start.fileName());
  }
}

}  // namespace

std::vector<FileFilter> ParseFilterString(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  std::vector<FileFilter> filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    filters.push_back({parts[i], parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)});
  }
  return filters;
}

void SetFileDialogHook(FileDialogHook hook) { InstalledHook() = std::move(hook); }

std::optional<QString> RunFileDialog(const FileDialogRequest& request) {
  if (InstalledHook()) return InstalledHook()(request);
  QFileDialog dialog(InnermostRunningDialog());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setProxyModel(new FileDetailsInDefaultLocale(&dialog));
  // Room for the detail columns in the Japanese font.
  dialog.resize(kDialogWidth, kDialogHeight);
  dialog.setWindowModality(Qt::WindowModal);
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList nameFilters;
  for (const FileFilter& filter : request.filters) nameFilters.append(QtNameFilter(filter));
  dialog.setNameFilters(nameFilters);
  ShowOwnLabels(dialog, request.filters);
  FitDetailColumns(dialog);
  if (request.mode == FileDialogMode::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(request.defaultExtension);
  }
  StartAt(dialog, request.startAt);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().constFirst();
  if (request.mode == FileDialogMode::Open) {
    return WithDefaultExtension(chosen, request.defaultExtension);
  }
  return chosen;
}
