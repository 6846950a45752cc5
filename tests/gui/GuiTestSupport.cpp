// GUI test seams and fixtures.
#include "GuiTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "FakeWaveOut.h"
#include "Files.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "dialogs/EffectDlg.h"
#include "dialogs/GlobalWaves.h"
#include "effects/RenderStep.h"
#include "platform/Application.h"
#include "platform/Dialog.h"
#include "platform/MessageBox.h"
#include "platform/Translations.h"
#include "templates/DialogTemplates.h"

namespace {

// Stands in for a person at the screen, so that dialogs can be tested unattended. The recorder and
// file dialog objects install a hook when built and clear it when destroyed, keeping what they
// were asked. A modal loop blocks its caller, so scripts run from timers that fire inside it:
// RunModal queues one for the dialog it opens, while WhenNextDialogOpens and QuestionAnswerer poll
// for windows that other code opens. The wave helpers write repeatable files and fill the global
// source and result waves.
class FailingReporter : public Reporter {
 public:
  void Report(const std::string& text) override { QFAIL(text.c_str()); }
};

constexpr int kPollMs = 5;
constexpr int kGiveUpMs = 5000;

}  // namespace

// The offscreen platform may hand the activation back to the window that an earlier dialog
// returned to, leave it with the window that opened a new one (which Qt then counts as the new
// one's activation too), or give it to nobody when a window closes.
bool ActivateAsAWindowManagerWould(QWidget* window) {
  const auto active = [window] { return QApplication::activeWindow() == window; };
  // Lets pending activation events arrive first, so that the check sees where the activation
  // settled.
  QTest::qWait(kPollMs);
  if (active()) return true;
  window->activateWindow();
  return QTest::qWaitFor(active, kGiveUpMs);
}

RecordedMessages::RecordedMessages() {
  // The hook holds this object's address, and the destructor sets null instead of restoring an
  // earlier hook, so recorders must not be nested.
  SetMessageBoxHook([this](const QString& caption, const QString& text) {
    m_messages.push_back({caption, text});
  });
}

RecordedMessages::~RecordedMessages() { SetMessageBoxHook(nullptr); }

QStringList RecordedMessages::Texts() const {
  QStringList texts;
  for (const ShownMessage& message : m_messages) texts.append(message.text);
  return texts;
}

QuestionAnswerer::QuestionAnswerer(std::function<void(QMessageBox&)> answer)
    : m_answer(std::move(answer)) {
  QObject::connect(&m_poll, &QTimer::timeout, [this] { Poll(); });
  m_poll.start(kPollMs);
}

void QuestionAnswerer::Poll() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  // Waiting for the activation below runs this timer again.
  if (box == nullptr || box == m_answering || !box->isVisible()) return;
  // Set before the wait and cleared only once the box is gone, so that one box is counted and
  // answered once.
  m_answering = box;
  ++m_asked;
  // Taken before the answer closes the box. The title is at 0, the text at 1 and the default
  // button, if there is one, at 2.
  m_lastTexts = QStringList{box->windowTitle(), box->text()};
  if (box->defaultButton() != nullptr) m_lastTexts.append(box->defaultButton()->text());
  for (QAbstractButton* button : box->buttons()) {
    if (button != box->defaultButton()) m_lastTexts.append(button->text());
  }
  const bool active = ActivateAsAWindowManagerWould(box);
  if (active) m_answer(*box);
  const bool answered = !box->isVisible();
  // Closing the box ends its modal loop; left open, it would block the test for good.
  if (!answered) box->reject();
  m_answering = nullptr;
  // The checks come last because a failing one returns at once, which would otherwise skip the
  // closing and the reset above.
  QVERIFY2(active, "the question did not become the active window");
  QVERIFY2(answered, "the question was left unanswered");
}

ScriptedFileDialog::ScriptedFileDialog() {
  SetFileDialogHook([this](const FileDialogRequest& request) -> std::optional<QString> {
    m_requests.push_back(request);
    // Starts empty, which means Cancel, so an exhausted queue cancels too: after one queued path,
    // the first request gets the path and the second is cancelled.
    std::optional<QString> answer;
    if (!m_answers.empty()) {
      answer.swap(m_answers.front());
      m_answers.pop_front();
    }
    return answer;
  });
}

ScriptedFileDialog::~ScriptedFileDialog() { SetFileDialogHook(nullptr); }

PaintWatcher::PaintWatcher(QWidget* watched, std::function<void(const QPaintEvent&)> onPaint)
    : m_onPaint(std::move(onPaint)) {
  watched->installEventFilter(this);
}

bool PaintWatcher::eventFilter(QObject*, QEvent* event) {
  if (event->type() == QEvent::Paint) {
    ++m_count;
    m_onPaint(*static_cast<QPaintEvent*>(event));
  }
  // False passes the event on; true would keep the widget from painting.
  return false;
}

ScratchConfigHome::ScratchConfigHome()
    : m_previous(qgetenv("XDG_CONFIG_HOME")), m_folder(std::make_unique<QTemporaryDir>()) {
  qputenv("XDG_CONFIG_HOME", m_folder->path().toUtf8());
}

// The body runs before the members are destroyed, so the variable stops naming the folder before
// m_folder deletes it.
ScratchConfigHome::~ScratchConfigHome() { qputenv("XDG_CONFIG_HOME", m_previous); }

void SetUpGuiTests() {
  // No test reads or writes the presets and last settings of the user who runs it.
  static QTemporaryDir configuration;
  // Set ahead of the calls below, so that whatever they read from the configuration comes from
  // this folder, which lasts until the process ends.
  qputenv("XDG_CONFIG_HOME", configuration.path().toUtf8());
  SetProgramLanguage(Language::Japanese);
  SetUpPlatform();
  InstallResourceImages();
  InstallFakeWaveOut();
}

void SpeakLanguage(Language language) {
  SetProgramLanguage(language);
  InstallTranslations();
}

int RunModal(CDialog& dialog, const std::function<void()>& script) {
  // Queued now, but run only when DoModal starts handling events.
  QTimer::singleShot(0, &dialog, [&dialog, script] {
    // Keys go to the focused control of the active window, as they do for a user.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    script();
    // A failed check in script returns from script alone, so the dialog is still closed here and
    // DoModal returns. A dialog that script already ended keeps its own result.
    if (dialog.isVisible()) dialog.done(-1);
  });
  return dialog.DoModal();
}

void WhenNextDialogOpens(const std::function<void(CDialog&)>& script) {
  // Remembered so that the dialog already running is not taken for the new one; call this before
  // the action that opens it.
  CDialog* const before = CDialog::Innermost();
  auto* timer = new QTimer;
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  // Captured by value, because this function has returned by the time the timer fires.
  QObject::connect(timer, &QTimer::timeout, [timer, elapsed, before, script] {
    CDialog* now = CDialog::Innermost();
    if (now != nullptr && now != before && now->isVisible()) {
      timer->deleteLater();
      // Stopped before the script runs, since waits inside it handle events and would let the
      // timer start the script again.
      timer->stop();
      QVERIFY(ActivateAsAWindowManagerWould(now));
      script(*now);
      if (now->isVisible()) now->done(-1);
    } else if (elapsed->elapsed() > kGiveUpMs) {
      timer->deleteLater();
      timer->stop();
      QTest::qFail("no dialog opened", __FILE__, __LINE__);
    }
  });
  timer->start(kPollMs);
}

QString StateOf(const CDialog& dialog) {
  const std::pair<int, char> buttons[] = {{kBuildButton, 'B'},
                                          {kPlayButton, 'P'},
                                          {kStopButton, 'S'},
                                          {kFileOutputButton, 'F'},
                                          {kMenuButton, 'M'}};
  QString state;
  // The order of the table fixes each letter's place: with only Build and Menu enabled the result
  // is "B---M", which is kOpened.
  for (const auto& [id, letter] : buttons) {
    state += dialog.GetDlgItem(id)->isEnabled() ? QChar(letter) : QChar('-');
  }
  return state;
}

void Click(const CDialog& dialog, int id) {
  QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton);
}

void WriteTestWave(const QString& path, int channels, unsigned rate, int bits, unsigned frames) {
  CWaveBuffer wave;
  wave.SetFormat(channels, rate, bits);
  wave.ResizeFrames(frames);
  uint32_t noise = 12345;
  for (unsigned i = 0; i < frames; ++i) {
    for (int channel = 1; channel <= channels; ++channel) {
      noise = noise * 1103515245u + 12345u;
      // The unsigned product wraps, so equal arguments give equal files. Dropping the low 8 bits
      // skips the least random ones, and the result lies in -20000 to 19999. The first step gives
      // noise 3554416254, shifted 13884438, remainder 4438, sample -15562.
      const int32_t value = static_cast<int32_t>((noise >> 8) % 40000) - 20000;
      wave.PutSample(i, value, channel);
    }
  }
  FailingReporter reporter;
  SaveWave(wave, QFile::encodeName(path).toStdString(), reporter);
}

void WriteFloatTestWave(const QString& path, const QList<int>& samples) {
  CWaveBuffer wave;
  wave.SetFormat(2, 8000, 32, SampleKind::kFloat);
  wave.ResizeFrames(static_cast<uint32_t>(samples.size() / 2));
  for (int i = 0; i < samples.size(); ++i) {
    // Channels count from 1: sample 5 goes to frame 2, channel 2. The list must have an even
    // length, since the frame count is half of it rounded down.
    wave.PutSample(static_cast<uint32_t>(i / 2), samples[i], 1 + i % 2);
  }
  FailingReporter reporter;
  SaveWave(wave, QFile::encodeName(path).toStdString(), reporter);
}

QByteArray ReadWholeFile(const QString& path) {
  const std::vector<uint8_t> bytes = ReadFileBytes(QFile::encodeName(path).toStdString());
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

QTextBrowser* HelpWindow() {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* browser = qobject_cast<QTextBrowser*>(window); browser && browser->isVisible()) {
      return browser;
    }
  }
  return nullptr;
}

bool LoadTestSource(const QString& path, int channels, unsigned rate, int bits, unsigned frames) {
  WriteTestWave(path, channels, rate, bits, frames);
  return LoadSourceWave(QFile::encodeName(path).toStdString()).Loaded();
}

bool PrepareFreshResult() {
  MessageBoxReporter reporter;
  return PrepareResult(g_sourceWave, g_resultWave, reporter);
}

bool IsOtherSoundFilesFilter(const FileFilter& filter) {
  // Both lists must match in order. The patterns also hold *.oga and *.aifc, which the label
  // leaves out.
  return filter.label ==
             QString(
                 "その他のサウンドファイル (*.flac *.mp3 *.ogg *.opus *.aiff *.aif *.caf *.w64)") &&
         filter.patterns == QStringList{"*.flac", "*.mp3", "*.ogg",  "*.oga", "*.opus",
                                        "*.aiff", "*.aif", "*.aifc", "*.caf", "*.w64"};
}
