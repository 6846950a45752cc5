// WAV file dialogs.
#include "dialogs/WaveFileDialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace {

// Asks for a sound file through RunFileDialog and remembers the answers, so that the next dialog
// can start from them. AskWaveFileToOpen and AskWaveFileToSave each derive a starting path from
// the one Folders object, pass it to AskWaveFile and store the path only when one was chosen, so
// cancelling changes nothing. ChooseWaveFile and NoteWaveFileOpened feed the same object from
// outside the dialogs.
constexpr char kWaveFilter[] = QT_TRANSLATE_NOOP(
    "WaveFileDialogs", "WAVE ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV)|*.wav| すべてのファイル (*.*)|*.*|");
// The other formats libsndfile reads; a result is saved in FLAC, Ogg, Opus or AIFF when its
// name ends so.
constexpr char kOtherFormatsFilter[] = QT_TRANSLATE_NOOP(
    "WaveFileDialogs",
    "その他のサウンドファイル (*.flac *.mp3 *.ogg *.opus *.aiff *.aif *.caf *.w64)|"
    "*.flac;*.mp3;*.ogg;*.oga;*.opus;*.aiff;*.aif;*.aifc;*.caf;*.w64|");
// Typed without an extension, a name gets ".wav".
constexpr char kWaveExtension[] = "wav";

struct Folders {
  QString chosenFile;  // to be selected by the next open dialog
  QString lastOpened;
  QString lastSaved;
};

Folders& Remembered() {
  static Folders folders;
  return folders;
}

// An empty path stays empty, which AskWaveFileToSave reads as no folder known.
QString FolderOf(const QString& path) {
  return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

std::optional<QString> AskWaveFile(FileDialogMode mode, const QString& startAt) {
  return RunFileDialog(
      {mode, QString::fromUtf8(kWaveExtension),
       ParseFilterString(QCoreApplication::translate("WaveFileDialogs", kWaveFilter) +
                         QCoreApplication::translate("WaveFileDialogs", kOtherFormatsFilter)),
       startAt});
}

std::string Encoded(const QString& path) { return QFile::encodeName(path).toStdString(); }

}  // namespace

std::optional<std::string> AskWaveFileToOpen() {
  Folders& folders = Remembered();
  // A chosen file is passed with its name, so that it can be selected; for the last one opened
  // only the folder is.
  const QString startAt =
      !folders.chosenFile.isEmpty() ? folders.chosenFile : FolderOf(folders.lastOpened);
  const std::optional<QString> path = AskWaveFile(FileDialogMode::Open, startAt);
  if (!path) return std::nullopt;
  folders.chosenFile.clear();
  folders.lastOpened = *path;
  return Encoded(*path);
}

std::optional<std::string> AskWaveFileToSave(const QString& effectName) {
  Folders& folders = Remembered();
  const QString& last = !folders.lastSaved.isEmpty() ? folders.lastSaved : folders.lastOpened;
  QString startAt = FolderOf(last);
  if (!effectName.isEmpty() && !folders.lastOpened.isEmpty() && !startAt.isEmpty()) {
    // Only the last suffix goes: with "take.1.flac" opened, the effect name "echo" and "/out" last
    // saved to, the suggestion is "/out/take.1-echo.wav".
    const QString source = QFileInfo(folders.lastOpened).completeBaseName();
    startAt += '/' + source + '-' + effectName + '.' + kWaveExtension;
  }
  const std::optional<QString> path = AskWaveFile(FileDialogMode::Save, startAt);
  if (!path) return std::nullopt;
  folders.lastSaved = *path;
  return Encoded(*path);
}

void ChooseWaveFile(const QString& path) {
  // Made absolute now, so that a relative path still holds if the working directory changes.
  Remembered().chosenFile = QFileInfo(path).absoluteFilePath();
}

void NoteWaveFileOpened(const QString& path) {
  Folders& folders = Remembered();
  folders.chosenFile.clear();
  folders.lastOpened = QFileInfo(path).absoluteFilePath();
}

void ForgetWaveFileFolders() { Remembered() = {}; }
