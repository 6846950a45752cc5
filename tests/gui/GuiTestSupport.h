// Seams and fixtures of the GUI tests: recorded message boxes, answered questions, a scripted
// file dialog, modal dialogs run under a script, and WAV files to open.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "language/Language.h"
#include "platform/FileDialog.h"

class CDialog;
class QMessageBox;
class QPaintEvent;
class QTextBrowser;
class QWidget;

struct ShownMessage {
  QString caption;
  QString text;
};

// Message boxes land here instead of on the screen while the object lives.
class RecordedMessages {
 public:
  RecordedMessages();
  ~RecordedMessages();
  const std::vector<ShownMessage>& All() const { return m_messages; }
  QStringList Texts() const;
  void Clear() { m_messages.clear(); }

 private:
  std::vector<ShownMessage> m_messages;
};

// While the object lives, each question box (the boxes that RecordedMessages cannot answer)
// is handed to answer inside its modal loop once it is the active window, as a user meets it.
class QuestionAnswerer {
 public:
  explicit QuestionAnswerer(std::function<void(QMessageBox&)> answer);
  int Asked() const { return m_asked; }
  // The last box's text and its buttons' texts, default first.
  const QStringList& LastTexts() const { return m_lastTexts; }

 private:
  void Poll();

  std::function<void(QMessageBox&)> m_answer;
  QTimer m_poll;
  const QMessageBox* m_answering = nullptr;
  int m_asked = 0;
  QStringList m_lastTexts;
};

// File dialogs answer from a queue instead of opening while the object lives: a path, or
// nothing for Cancel. Each request is kept for inspection.
class ScriptedFileDialog {
 public:
  ScriptedFileDialog();
  ~ScriptedFileDialog();
  void Answer(std::optional<QString> path) { m_answers.push_back(std::move(path)); }
  const std::vector<FileDialogRequest>& Requests() const { return m_requests; }

 private:
  std::deque<std::optional<QString>> m_answers;
  std::vector<FileDialogRequest> m_requests;
};

// An empty configuration folder of its own while the object lives: no presets, last
// settings or recent files.
class ScratchConfigHome {
 public:
  ScratchConfigHome();
  ~ScratchConfigHome();

 private:
  QByteArray m_previous;
  std::unique_ptr<QTemporaryDir> m_folder;
};

// Calls onPaint with each paint event of the watched widget, before the widget paints.
class PaintWatcher : public QObject {
 public:
  PaintWatcher(QWidget* watched, std::function<void(const QPaintEvent&)> onPaint);
  bool eventFilter(QObject* watched, QEvent* event) override;
  int Count() const { return m_count; }

 private:
  std::function<void(const QPaintEvent&)> m_onPaint;
  int m_count = 0;
};

// The platform, the program's pictures and the device double, as every GUI test needs them;
// the program speaks Japanese, its own language, whatever the environment says, and keeps its
// presets in a configuration folder of the test's own.
void SetUpGuiTests();
// Speaks language from now on: the run's language and its catalogues.
void SpeakLanguage(Language language);

// Runs dialog modally with script running inside its modal loop; ends the dialog afterwards
// if the script left it open. The dialog's result.
int RunModal(CDialog& dialog, const std::function<void()>& script);

// A window manager activates a modal window when it opens and its owner again when it closes,
// and keys then go there; the test does as the manager would. Whether window is now active.
bool ActivateAsAWindowManagerWould(QWidget* window);

// Runs script once a dialog other than the innermost one now running has opened modally;
// gives up (with a failure) after a few seconds.
void WhenNextDialogOpens(const std::function<void(CDialog&)>& script);

// The frame buttons Build, Play, Stop, File output and Menu: the letter when enabled, '-' when
// not; and the rows of the frame's state table in that form.
QString StateOf(const CDialog& dialog);
inline const QString kOpened = "B---M";
inline const QString kBuilt = "BP-FM";
inline const QString kPlaying = "B-S--";
void Click(const CDialog& dialog, int id);

// The form of a test source.
// The file dialogs' entry for the sound formats other than WAV, as the Japanese program shows it.
bool IsOtherSoundFilesFilter(const FileFilter& filter);

struct SourceShape {
  const char* name;
  int channels;
  unsigned rate;
  int bits;
  unsigned frames;
};

// A PCM file with a deterministic, busy signal.
void WriteTestWave(const QString& path, int channels, unsigned rate, int bits, unsigned frames);
// A stereo 8000 Hz 32-bit float file of samples in the common scale, left and right in turn:
// beyond 2^23 they are beyond full scale.
void WriteFloatTestWave(const QString& path, const QList<int>& samples);
// Writes such a file at path and loads it into g_sourceWave, as the effect dialogs' tests
// start; whether it loaded.
bool LoadTestSource(const QString& path, int channels, unsigned rate, int bits, unsigned frames);
// g_resultWave as the main menu prepares it for the loaded source; whether it was.
bool PrepareFreshResult();

// The help window when it is shown, else null.
QTextBrowser* HelpWindow();
QByteArray ReadWholeFile(const QString& path);
