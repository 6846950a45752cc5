// The open and save file dialogs, with filters given as "label|pattern|label|pattern|".
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

struct FileFilter {
  QString label;         // shown as it stands
  QStringList patterns;  // matched without regard to case
};

enum class FileDialogMode { Open, Save };

struct FileDialogRequest {
  FileDialogMode mode;
  QString defaultExtension;         // without the dot; added to a name typed without an extension
  std::vector<FileFilter> filters;  // the first is selected
  // A folder to start in, or a file to start beside, selected (in a save dialog also a name not
  // yet there, as the name suggested); empty for the working folder.
  QString startAt;
};

// "WAVE (*.WAV)|*.wav|All (*.*)|*.*|" as its entries; patterns within one entry are separated
// by ';'.
std::vector<FileFilter> ParseFilterString(const QString& filter);

// Runs the dialog over the innermost running dialog. Open accepts names of files that do not
// exist; Save asks before replacing a file. The full path chosen, or nothing when cancelled.
std::optional<QString> RunFileDialog(const FileDialogRequest& request);

// Where tests answer instead of a window.
using FileDialogHook = std::function<std::optional<QString>(const FileDialogRequest&)>;
void SetFileDialogHook(FileDialogHook hook);
