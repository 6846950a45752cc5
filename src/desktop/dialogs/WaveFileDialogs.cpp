// WAV file dialogs.
#include "dialogs/WaveFileDialogs.h"

#include <QFile>

namespace {

constexpr char kWaveFilter[] = "WAVE ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV)|*.wav| すべてのファイル (*.*)|*.*|";
// Typed without an extension, a name gets ".wav".
constexpr char kWaveExtension[] = "wav";

std::optional<std::string> AskWaveFile(FileDialogMode mode) {
  const FileDialogRequest request{mode, QString::fromUtf8(kWaveExtension),
                                  ParseFilterString(QString::fromUtf8(kWaveFilter))};
  const std::optional<QString> path = RunFileDialog(request);
  if (!path) return std::nullopt;
  return QFile::encodeName(*path).toStdString();
}

}  // namespace

std::optional<std::string> AskWaveFileToOpen() { return AskWaveFile(FileDialogMode::Open); }

std::optional<std::string> AskWaveFileToSave() { return AskWaveFile(FileDialogMode::Save); }
