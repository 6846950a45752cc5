// Restless users: every effect dialog driven through thousands of seeded random steps while a
// model of the frame's state table predicts, after each step, every button, whether the dialog
// is still open, what the device holds, which messages were shown, whether leaving asked about
// an unsaved result, and what File output wrote.
// ORBELLE_MODEL_SEED replays a run; ORBELLE_MODEL_STEPS sets the steps per dialog.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSet>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>

#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "audio/WrapRecord.h"
#include "chart/TimeChart.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "platform/MessageBox.h"
#include "templates/EffectDialogTable.h"

namespace {

// Applies random steps to a real effect dialog and to a FrameModel side by side, and compares the
// two after each step. RestlessUser::Run opens dialogs one after another until the step budget is
// spent or a difference is found. Playback goes to a fake device, so the end of a sound is itself
// a step, and its notice waits until events are delivered. The first failure stops the run, and
// the test reports it with the step list and a replay command. The steps share one generator, so a
// changed weight, order or draw changes what a seed replays.
constexpr uint64_t kDefaultSeed = 5;
// Counts steps for one effect, across as many dialogs as it takes to use them up.
constexpr uint64_t kDefaultStepsPerDialog = 2000;

const QString kMonoDeclined = "モノラル音声には効果がありません";
const QString kDeviceRefused = "音声を再生できません: テスト用の装置は開けません";

// Short, so that thousands of Builds stay quick; each dialog opens on one picked at random.
const SourceShape kSources[] = {{"stereo 16-bit", 2, 8000, 16, 1500},
                                {"mono 8-bit", 1, 8000, 8, 1000},
                                {"stereo 8-bit", 2, 11025, 8, 1200},
                                {"mono 16-bit", 1, 8000, 16, 900}};

// Saved over again and again: a plain name, and one with a space and Japanese characters.
const QString kTargets[] = {"out.wav", "保存 結果.wav"};

// One key with the move it makes. Home and End use a step far beyond the slider ranges and rely on
// the clamp in PressASliderKey to land on the end.
struct SliderKey {
  Qt::Key key;
  const char* name;
  int step;  // in page sizes when paged
  bool paged;
};

// The track bar's keys; Home and End are the ends of the range.
const SliderKey kSliderKeys[] = {
    {Qt::Key_Left, "Left", -1, false},         {Qt::Key_Up, "Up", -1, false},
    {Qt::Key_Right, "Right", 1, false},        {Qt::Key_Down, "Down", 1, false},
    {Qt::Key_PageUp, "PageUp", -1, true},      {Qt::Key_PageDown, "PageDown", 1, true},
    {Qt::Key_Home, "Home", -1'000'000, false}, {Qt::Key_End, "End", 1'000'000, false},
};

// An unset variable reads as an empty string, which does not parse, so it gives the fallback just
// as a malformed number does. A zero does parse and is used: zero steps open no dialog.
uint64_t NumberFromEnvironment(const char* name, uint64_t fallback) {
  bool ok = false;
  const uint64_t value = qEnvironmentVariable(name).toULongLong(&ok);
  return ok ? value : fallback;
}

// Opened has no built result yet; Built has one and is idle; Playing sounds it. Nothing in the
// model leads back to Opened.
enum class FrameState { Opened, Built, Playing };

// How the user answers the question before an unsaved result is left.
enum class Answer { SaveAs, SaveCancelled, Discard, Cancel };

// Gives the button pattern that StateOf should return for the state. It has one character for each
// frame button, and a dash marks a disabled one.
QString RowOf(FrameState state) {
  switch (state) {
    case FrameState::Opened:
      return kOpened;
    case FrameState::Built:
      return kBuilt;
    case FrameState::Playing:
      return kPlaying;
  }
  return {};
}

// The frame as the state table tells it, with the device double's side of each playback.
bool SameControls(const ParameterValues& a, const ParameterValues& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].points != b[i].points) return false;
  }
  return true;
}

struct FrameModel {
  FrameState state = FrameState::Opened;
  bool open = true;
  int result = 0;  // what the ended dialog returns
  uint64_t playback = 0;
  bool deviceFinished = false;
  std::vector<uint64_t> pendingNotices;
  int opens = 0;
  int resets = 0;
  int switches = 0;
  size_t fileDialogs = 0;
  QStringList messages;
  ParameterValues controls;
  ParameterValues built;  // the controls of the result, at the last Build or live render
  ParameterValues heard;  // the controls last asked to be heard while playing
  int builds = 0;
  bool unsaved = false;
  int questions = 0;

  bool Playing() const { return state == FrameState::Playing; }

  void StopPlayback() {
    if (!Playing()) return;
    ++resets;
    // A reset buffer reports its end once, late, unless it already had.
    if (!deviceFinished) pendingNotices.push_back(playback);
    Stopped();
  }

  // A live render under way ends with the playback.
  void Stopped() {
    state = FrameState::Built;
    heard = built;
  }

  // A control moved while playing renders the controls from the frame heard, unless they are
  // those heard already; the render's words come after the events that wait, so a notice of
  // the end that waits stops it first. Its result then is the result, as a Build's.
  void ControlsMoved(bool declines) {
    if (!Playing() || SameControls(controls, heard)) return;
    heard = controls;
    DeliverNotices();
    if (!Playing() || declines) return;
    ++switches;
    built = controls;
    ++builds;
    unsaved = true;
  }

  // While the result plays, Build renders beside it, handling the events that wait meanwhile
  // (notices among them), and the new result plays on from where the old one was.
  void Build(bool declines) {
    if (Playing()) DeliverNotices();
    if (declines) {
      messages.append(kMonoDeclined);
      return;
    }
    if (Playing()) {
      ++switches;
    } else {
      state = FrameState::Built;
    }
    built = controls;
    heard = controls;
    ++builds;
    unsaved = true;
  }

  // Works from Built alone. A refused device adds a message and leaves the state and the counts of
  // opens and playbacks as they were.
  void Play(bool deviceRefuses) {
    if (state != FrameState::Built) return;
    if (deviceRefuses) {
      messages.append(kDeviceRefused);
      return;
    }
    ++opens;
    ++playback;
    deviceFinished = false;
    state = FrameState::Playing;
  }

  // A sound ends once, so a second call before delivery posts no second notice.
  void DeviceFinishes() {
    if (!Playing() || deviceFinished) return;
    deviceFinished = true;
    pendingNotices.push_back(playback);
  }

  // Only the notice of the playback now sounding ends it; older ones change nothing.
  void DeliverNotices() {
    for (const uint64_t notice : pendingNotices) {
      if (Playing() && notice == playback) {
        ++resets;
        Stopped();
      }
    }
    pendingNotices.clear();
  }

  // Answers whether File output opens a dialog now and counts that dialog too, so it must be
  // called once for each press.
  bool AsksForFile() {
    if (state != FrameState::Built) return false;
    ++fileDialogs;
    return true;
  }

  // A built result not yet saved is asked about first; the answer may keep the dialog open.
  void Leave(int withResult, Answer answer) {
    if (Playing()) return;
    if (unsaved) {
      ++questions;
      if (answer == Answer::Cancel) return;
      if (answer == Answer::SaveAs || answer == Answer::SaveCancelled) ++fileDialogs;
      if (answer == Answer::SaveCancelled) return;
      unsaved = false;
    }
    open = false;
    result = withResult;
  }
};

// The first control whose state differs, with both states.
QString FirstDifference(const EffectDescriptor& effect, const ParameterValues& shown,
                        const ParameterValues& expected) {
  for (size_t i = 0; i < shown.size() && i < expected.size(); ++i) {
    const QString row = QString("--") + effect.parameters[i].cliName;
    if (shown[i].position != expected[i].position) {
      return QString("control %1 at %2, expected %3")
          .arg(row)
          .arg(shown[i].position)
          .arg(expected[i].position);
    }
    for (size_t k = 0; k < shown[i].points.size() && k < expected[i].points.size(); ++k) {
      if (shown[i].points[k] != expected[i].points[k]) {
        return QString("chart %1 point %2 is %3, expected %4")
            .arg(row)
            .arg(k)
            .arg(shown[i].points[k])
            .arg(expected[i].points[k]);
      }
    }
  }
  return "the controls differ";
}

// Keeps the failure text short: a slider or radio pair shows its position, a chart the number of
// its points.
QString Describe(const ParameterValues& values) {
  QStringList parts;
  for (const ParameterValue& value : values) {
    parts.append(value.points.empty() ? QString::number(value.position)
                                      : QString("chart(%1 points)").arg(value.points.size()));
  }
  return parts.join(' ');
}

// Adds the width and height because QRect::right() and bottom() are one less: a frame at 10 that
// is 100 wide gives 110 here, while right() gives 109.
ChartRect ChartRectOf(const QRect& frame) {
  return {frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

// One chart as the user's strokes should leave it: fed with every press, move and release
// that the dialog is sent, with its frame's rectangle.
struct ChartModel {
  // The index of the chart in the effect's parameters, and equally in the model's controls.
  size_t parameter;
  ChartRect rect;
  std::unique_ptr<CTimeChart> chart = std::make_unique<CTimeChart>();
};

// One effect's run: dialogs opened one after another, each driven until it ends, until the
// step budget is spent or the dialog and the model disagree.
class RestlessUser {
 public:
  RestlessUser(const EffectDescriptor& effect, uint64_t seed, uint64_t steps, const QString& folder)
      : m_effect(effect),
        m_random(seed * 1'000'003 + uint64_t(DialogFactsOf(effect).buttonId)),
        m_stepsLeft(steps),
        m_folder(folder),
        m_saveFolder(folder + "/saved"),
        m_referencePath(folder + "/reference.wav") {
    QDir().mkpath(m_saveFolder);
    for (int s = 0; s < int(std::size(kSources)); ++s) {
      const SourceShape& shape = kSources[s];
      WriteTestWave(SourcePath(s), shape.channels, shape.rate, shape.bits, shape.frames);
    }
  }

  // Empty when every step went as the model said; otherwise what went wrong, and where.
  QString Run() {
    while (m_stepsLeft > 0 && m_failure.isEmpty()) RunOneDialog();
    return m_failure;
  }

  QString StepList() const { return m_log.join('\n'); }

 private:
  using Step = bool (RestlessUser::*)();
  // A step returns false when it does not apply now. It must then have left dialog, model and log
  // alone, because TakeOneStep simply draws another.
  struct WeightedStep {
    int weight;
    Step step;
  };

  // A larger weight makes a step more frequent. The table is static, so the returned span stays
  // valid.
  static std::span<const WeightedStep> Steps() {
    static constexpr WeightedStep kSteps[] = {
        {8, &RestlessUser::PressBuild},
        {10, &RestlessUser::PressPlay},
        {6, &RestlessUser::PressStop},
        {1, &RestlessUser::PressMenu},
        {4, &RestlessUser::SaveToATarget},
        {3, &RestlessUser::CancelTheSave},
        {2, &RestlessUser::PressEscape},
        {2, &RestlessUser::PressTheCloseBox},
        {2, &RestlessUser::PressEnterOnAControl},
        {4, &RestlessUser::PressEnterOnAButton},
        {6, &RestlessUser::DragASlider},
        {6, &RestlessUser::PressASliderKey},
        {4, &RestlessUser::ClickARadioButton},
        {4, &RestlessUser::PressInTheCharts},
        {12, &RestlessUser::MoveOverTheCharts},
        {3, &RestlessUser::ReleaseTheButton},
        {1, &RestlessUser::ReleaseOutsideTheWindow},
        {6, &RestlessUser::FinishTheSound},
        {8, &RestlessUser::DeliverEvents},
    };
    return kSteps;
  }

  QString SourcePath(int source) const {
    return QDir(m_folder).filePath(QString("source-%1.wav").arg(source));
  }

  void RunOneDialog() {
    const int source = Below(int(std::size(kSources)));
    m_source = &kSources[source];
    Log(QString("open the dialog on the %1 source").arg(m_source->name));
    InstallFakeWaveOut();
    MessageBoxReporter reporter;
    if (!LoadSourceWave(SourcePath(source).toStdString()).Loaded() ||
        !PrepareResult(g_sourceWave, g_resultWave, reporter)) {
      Fail("the source did not load");
      return;
    }
    m_model = FrameModel{};
    m_model.controls = StartValues(m_effect);
    m_model.fileDialogs = m_fileDialog.Requests().size();
    m_model.questions = m_questions.Asked();
    m_referenceBuild = -1;
    m_messages.Clear();
    m_buttonHeld = false;

    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(m_effect);
    m_dialog = dialog.get();
    const int result = RunModal(*dialog, [this] {
      SetUpChartModels();
      Check();
      while (m_stepsLeft > 0 && m_model.open && m_failure.isEmpty()) {
        --m_stepsLeft;
        TakeOneStep();
        Check();
      }
      // The budget may run out during playback; the dialog must not be left playing.
      if (m_failure.isEmpty() && m_model.open && m_model.Playing()) {
        PressStop();
        Check();
      }
    });
    m_dialog = nullptr;
    if (m_failure.isEmpty() && !m_model.open && result != m_model.result) {
      Fail(QString("the dialog returned %1, expected %2").arg(result).arg(m_model.result));
    }
    if (m_failure.isEmpty() && g_resultPlayer.IsPlaying()) Fail("still playing after the dialog");
  }

  void SetUpChartModels() {
    m_charts.clear();
    for (size_t i = 0; i < m_effect.parameters.size(); ++i) {
      const ParameterSpec& parameter = m_effect.parameters[i];
      if (parameter.kind != ControlKind::Chart) continue;
      ChartModel model{i, ChartRectOf(m_dialog->GetRowItem(parameter.cliName)->geometry())};
      model.chart->Init(parameter.chart.count, parameter.chart.minimum, parameter.chart.maximum,
                        parameter.chart.start);
      model.chart->SetVertical(parameter.chart.vertical);
      m_charts.push_back(std::move(model));
    }
  }

  // Draws by weight, and again while the chosen step declines. The weights add up to 92; a pick of
  // 20 passes Build (8, leaving 12) and Play (10, leaving 2) and falls in Stop's 6.
  void TakeOneStep() {
    int total = 0;
    for (const WeightedStep& step : Steps()) total += step.weight;
    for (;;) {
      int pick = Below(total);
      for (const WeightedStep& step : Steps()) {
        if (pick < step.weight) {
          if ((this->*step.step)()) return;
          break;
        }
        pick -= step.weight;
      }
    }
  }

  // What the dialog shows against what the model expects; the first difference fails the run.
  void Check() {
    if (!m_failure.isEmpty()) return;
    QString wrong;
    const FakeDeviceState& device = FakeDevice();
    if (m_dialog->isVisible() != m_model.open) {
      wrong = m_model.open ? "the dialog ended" : "the dialog did not end";
      if (m_model.Playing()) wrong += " while playing";
    } else if (m_model.open && StateOf(*m_dialog) != RowOf(m_model.state)) {
      wrong = QString("buttons %1, expected %2").arg(StateOf(*m_dialog), RowOf(m_model.state));
    } else if (g_resultPlayer.IsPlaying() != m_model.Playing()) {
      wrong = g_resultPlayer.IsPlaying() ? "the result plays" : "the result does not play";
    } else if (device.playing != (m_model.Playing() && !m_model.deviceFinished)) {
      wrong = device.playing ? "the device still plays" : "the device does not play";
    } else if (m_model.Playing() &&
               (device.data != g_resultWave.Data() || device.size != g_resultWave.ByteLength())) {
      wrong = "the result's memory changed while the device reads it";
    } else if (device.opens != m_model.opens || device.resets != m_model.resets ||
               device.switches != m_model.switches) {
      wrong = QString("device opened %1, reset %2 and switched %3 times, expected %4, %5 and %6")
                  .arg(device.opens)
                  .arg(device.resets)
                  .arg(device.switches)
                  .arg(m_model.opens)
                  .arg(m_model.resets)
                  .arg(m_model.switches);
    } else if (m_messages.Texts() != m_model.messages) {
      wrong = QString("messages [%1], expected [%2]")
                  .arg(m_messages.Texts().join(" | "), m_model.messages.join(" | "));
    } else if (m_questions.Asked() != m_model.questions) {
      wrong = QString("asked %1 times whether to save, expected %2")
                  .arg(m_questions.Asked())
                  .arg(m_model.questions);
    } else if (m_fileDialog.Requests().size() != m_model.fileDialogs) {
      wrong = QString("%1 save dialogs, expected %2")
                  .arg(m_fileDialog.Requests().size())
                  .arg(m_model.fileDialogs);
    } else if (m_model.open && !SameControls(m_dialog->ReadControls(), m_model.controls)) {
      wrong = FirstDifference(m_effect, m_dialog->ReadControls(), m_model.controls);
    } else if (m_savedFilesChanged) {
      wrong = SavedFilesMismatch();
      m_savedFilesChanged = false;
    }
    if (!wrong.isEmpty()) Fail(wrong);
  }

  QString SavedFilesMismatch() const {
    // Hidden entries and folders are listed too, so a temporary file left behind by a save shows
    // up as a difference.
    const QStringList present =
        QDir(m_saveFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QStringList expected;
    for (const auto& [name, bytes] : m_savedFiles) expected.append(name);
    if (QSet<QString>(present.begin(), present.end()) !=
        QSet<QString>(expected.begin(), expected.end())) {
      return QString("files saved [%1], expected [%2]")
          .arg(present.join(", "), expected.join(", "));
    }
    for (const auto& [name, bytes] : m_savedFiles) {
      // Compares all files saved so far, so a save that damages the other target is noticed as
      // well.
      if (ReadWholeFile(QDir(m_saveFolder).filePath(name)) != bytes) {
        return QString("%1 differs from the engine's render of the built controls %2")
            .arg(name, Describe(m_model.built));
      }
    }
    return {};
  }

  // The file the engine writes for the controls of the last Build, rendered afresh.
  QByteArray ExpectedFile() {
    if (m_referenceBuild == m_model.builds) return m_reference;
    CWaveBuffer result;
    WrapRecord wraps;
    MessageBoxReporter reporter;
    RenderContext context{reporter};
    if (!PrepareResult(g_sourceWave, result, reporter) ||
        !m_effect.render(g_sourceWave, result, wraps, m_model.built, context) ||
        !SaveWave(result, m_referencePath.toStdString(), reporter)) {
      Fail("the engine did not render the reference");
    }
    m_reference = ReadWholeFile(m_referencePath);
    m_referenceBuild = m_model.builds;
    return m_reference;
  }

  // Ways out are tried mostly while playing, where they must be refused, so that a dialog
  // lives long enough for long sequences of the other steps.
  bool SkipAnIdleWayOut() { return !m_model.Playing() && Below(4) != 0; }

  // The frame buttons, pressed with the mouse or with Enter while focused.
  void Press(int id) {
    // m_withEnter chooses the way. It is set by PressEnterOnAButton, so the same steps and
    // predictions serve both mouse and keyboard.
    QWidget* button = m_dialog->GetDlgItem(id);
    if (m_withEnter) {
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Return);
    } else {
      Click(*m_dialog, id);
    }
  }

  bool PressBuild() {
    const bool mono = m_source->channels == 1;
    const bool stereoOnly = m_effect.traits.stereoOnly;
    Log("Build");
    m_model.Build(mono && stereoOnly);
    Press(kBuildButton);
    return true;
  }

  bool PressPlay() {
    // One Play in twenty meets a device that will not open. This is drawn only in Built, the one
    // state where Play reaches the device.
    const bool refuse = m_model.state == FrameState::Built && Below(20) == 0;
    Log(refuse ? "Play, the device cannot be opened" : "Play");
    m_model.Play(refuse);
    FakeDevice().refuseOpen = refuse;
    Press(kPlayButton);
    // Taken back at once, so that later playbacks can open the device.
    FakeDevice().refuseOpen = false;
    return true;
  }

  bool PressStop() {
    Log("Stop");
    m_model.StopPlayback();
    Press(kStopButton);
    return true;
  }

  bool PressMenu() {
    if (SkipAnIdleWayOut()) return false;
    LeaveBy("Menu", kIdCancel, [this] { Press(kMenuButton); });
    return true;
  }

  bool SaveToATarget() {
    const QString name = kTargets[Below(int(std::size(kTargets)))];
    Log("File output, saved as " + name);
    if (m_model.AsksForFile()) {
      ExpectSaveTo(name);
      m_model.unsaved = false;
    }
    Press(kFileOutputButton);
    return true;
  }

  void ExpectSaveTo(const QString& name) {
    m_fileDialog.Answer(QDir(m_saveFolder).filePath(name));
    m_savedFiles[name] = ExpectedFile();
    m_savedFilesChanged = true;
  }

  // A way out, with the answer the user gives if asked whether to save first.
  void LeaveBy(const QString& way, int result, const std::function<void()>& act) {
    const Answer answer = static_cast<Answer>(Below(4));
    const QString name = kTargets[Below(int(std::size(kTargets)))];
    const char* const answerNames[] = {"save as ", "save, cancelled", "discard", "cancel"};
    Log(way + (m_model.unsaved && !m_model.Playing()
                   ? QString(", asked: ") + answerNames[int(answer)] +
                         (answer == Answer::SaveAs ? name : QString())
                   : QString()));
    m_model.Leave(result, answer);
    m_answer = [&](QMessageBox& box) {
      if (answer == Answer::SaveAs) ExpectSaveTo(name);
      if (answer == Answer::SaveCancelled) {
        m_fileDialog.Answer(std::nullopt);
        m_savedFilesChanged = true;
      }
      const QMessageBox::StandardButton buttons[] = {QMessageBox::Save, QMessageBox::Save,
                                                     QMessageBox::Discard, QMessageBox::Cancel};
      box.button(buttons[int(answer)])->click();
    };
    act();
    m_answer = nullptr;
  }

  bool CancelTheSave() {
    Log("File output, cancelled");
    if (m_model.AsksForFile()) {
      m_fileDialog.Answer(std::nullopt);
      // A cancelled save must leave the folder as it was, so the files are compared here too.
      m_savedFilesChanged = true;
    }
    Press(kFileOutputButton);
    return true;
  }

  bool PressEscape() {
    if (SkipAnIdleWayOut()) return false;
    LeaveBy("Esc", kIdCancel, [this] {
      QWidget* focus = QApplication::focusWidget();
      QTest::keyClick(focus != nullptr ? focus : m_dialog, Qt::Key_Escape);
    });
    return true;
  }

  bool PressTheCloseBox() {
    if (SkipAnIdleWayOut()) return false;
    LeaveBy("the close box", kIdCancel, [this] { m_dialog->close(); });
    return true;
  }

  // On a slider or radio button, Enter is the default OK; the charts' dialog has neither,
  // so there it goes to the dialog itself.
  bool PressEnterOnAControl() {
    if (SkipAnIdleWayOut()) return false;
    std::vector<std::pair<QWidget*, QString>> controls;
    for (const ParameterSpec& parameter : m_effect.parameters) {
      const QString row = QString("--") + parameter.cliName;
      if (parameter.kind == ControlKind::Slider) {
        controls.emplace_back(m_dialog->GetRowItem(parameter.cliName), row);
      }
      if (parameter.kind == ControlKind::RadioPair) {
        for (int choice = 0; choice < 2; ++choice) {
          controls.emplace_back(m_dialog->GetRowItem(parameter.cliName, choice),
                                row + ' ' + parameter.choices[choice]);
        }
      }
    }
    const int pick = controls.empty() ? -1 : Below(int(controls.size()));
    QWidget* target = pick < 0 ? m_dialog : controls[pick].first;
    LeaveBy(pick < 0 ? QString("Enter on the dialog") : "Enter on " + controls[pick].second, kIdOk,
            [target] {
              target->setFocus();
              QTest::keyClick(target, Qt::Key_Return);
            });
    return true;
  }

  // The buttons are listed in the order of the characters in the row, so one index serves both.
  // Reordering either breaks the test for a disabled button.
  bool PressEnterOnAButton() {
    const QString row = RowOf(m_model.state);
    const std::pair<int, Step> buttons[] = {{kBuildButton, &RestlessUser::PressBuild},
                                            {kPlayButton, &RestlessUser::PressPlay},
                                            {kStopButton, &RestlessUser::PressStop},
                                            {kFileOutputButton, &RestlessUser::SaveToATarget},
                                            {kMenuButton, &RestlessUser::PressMenu}};
    const int pick = Below(int(std::size(buttons)));
    // A disabled button cannot take the focus.
    if (row[pick] == '-') return false;
    m_withEnter = true;
    const bool pressed = (this->*buttons[pick].second)();
    // Reset whatever the step returned, or later presses would use Enter as well.
    m_withEnter = false;
    return pressed;
  }

  // Picks at random among the parameters of one kind. It returns -1 when the effect has none, and
  // the calling step then declines.
  int PickParameter(ControlKind kind) {
    std::vector<int> indexes;
    for (size_t i = 0; i < m_effect.parameters.size(); ++i) {
      if (m_effect.parameters[i].kind == kind) indexes.push_back(int(i));
    }
    return indexes.empty() ? -1 : indexes[Below(int(indexes.size()))];
  }

  bool DragASlider() {
    const int index = PickParameter(ControlKind::Slider);
    if (index < 0) return false;
    const ParameterSpec& parameter = m_effect.parameters[index];
    const int position = parameter.minimum + Below(parameter.maximum - parameter.minimum + 1);
    Log(QString("slider --%1 dragged to %2").arg(parameter.cliName).arg(position));
    m_dialog->RowItem<QSlider>(parameter.cliName)->setValue(position);
    const ParameterValues before = m_model.controls;
    m_model.controls[index].position = position;
    FollowLiveRender(before);
    return true;
  }

  bool PressASliderKey() {
    const int index = PickParameter(ControlKind::Slider);
    if (index < 0) return false;
    const ParameterSpec& parameter = m_effect.parameters[index];
    const SliderKey& key = kSliderKeys[Below(int(std::size(kSliderKeys)))];
    Log(QString("%1 on slider --%2").arg(key.name).arg(parameter.cliName));
    auto* slider = m_dialog->RowItem<QSlider>(parameter.cliName);
    slider->setFocus();
    QTest::keyClick(slider, key.key);
    const ParameterValues before = m_model.controls;
    int& position = m_model.controls[index].position;
    position = std::clamp(position + key.step * (key.paged ? parameter.pageSize : 1),
                          parameter.minimum, parameter.maximum);
    FollowLiveRender(before);
    return true;
  }

  bool ClickARadioButton() {
    const int index = PickParameter(ControlKind::RadioPair);
    if (index < 0) return false;
    const ParameterSpec& parameter = m_effect.parameters[index];
    const int choice = Below(2);
    Log(QString("radio button --%1 %2").arg(parameter.cliName).arg(parameter.choices[choice]));
    QTest::mouseClick(m_dialog->GetRowItem(parameter.cliName, choice), Qt::LeftButton, {},
                      QPoint(5, 5));
    const ParameterValues before = m_model.controls;
    m_model.controls[index].position = choice;
    FollowLiveRender(before);
    return true;
  }

  // A point of the dialog's own surface (not on a control); with the button held, the drag
  // may also leave the window, where Qt keeps sending it to the dialog.
  QPoint PickPoint() {
    // With the button held and a width of 300, x runs from -40 to 339; otherwise it stays from 0
    // to 299.
    const int margin = m_buttonHeld ? 40 : 0;
    for (;;) {
      const QPoint p(Below(m_dialog->width() + 2 * margin) - margin,
                     Below(m_dialog->height() + 2 * margin) - margin);
      // Points over a control are drawn again, because a real click there would go to the control
      // and not to the dialog.
      if (!m_dialog->rect().contains(p) || m_dialog->childAt(p) == nullptr) return p;
    }
  }

  void SendMouse(QEvent::Type type, QPoint p, Qt::MouseButton button) {
    // Qt's list of held buttons includes the one just pressed and leaves out the one just
    // released, so callers must change m_buttonHeld before they send the event.
    const Qt::MouseButtons held = m_buttonHeld ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, QPointF(p), QPointF(m_dialog->mapToGlobal(p)), button, held,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(m_dialog, &event);
  }

  // Copies the points into the expected controls; needed after each stroke, since Check compares
  // just those.
  void UpdateChartControls() {
    for (const ChartModel& model : m_charts) {
      m_model.controls[model.parameter].points = model.chart->Values();
    }
  }

  bool PressInTheCharts() {
    if (m_charts.empty() || m_buttonHeld) return false;
    const QPoint p = PickPoint();
    m_buttonHeld = true;
    Log(QString("press at %1,%2").arg(p.x()).arg(p.y()));
    for (ChartModel& model : m_charts) model.chart->PenDown(model.rect, {p.x(), p.y()});
    UpdateChartControls();
    SendMouse(QEvent::MouseButtonPress, p, Qt::LeftButton);
    FollowLiveRender();
    return true;
  }

  bool MoveOverTheCharts() {
    if (m_charts.empty()) return false;
    const QPoint p = PickPoint();
    Log(QString("%1 to %2,%3").arg(m_buttonHeld ? "drag" : "move").arg(p.x()).arg(p.y()));
    bool drawn = false;
    for (ChartModel& model : m_charts) drawn |= model.chart->PenMove(model.rect, {p.x(), p.y()});
    UpdateChartControls();
    SendMouse(QEvent::MouseMove, p, Qt::NoButton);
    if (drawn) FollowLiveRender();
    return true;
  }

  bool ReleaseTheButton() {
    if (m_charts.empty() || !m_buttonHeld) return false;
    const QPoint p = PickPoint();
    m_buttonHeld = false;
    Log(QString("release at %1,%2").arg(p.x()).arg(p.y()));
    for (ChartModel& model : m_charts) model.chart->PenUp(model.rect, {p.x(), p.y()});
    UpdateChartControls();
    SendMouse(QEvent::MouseButtonRelease, p, Qt::LeftButton);
    FollowLiveRender();
    return true;
  }

  // Released over another window: the dialog never hears of it and its pens stay down.
  bool ReleaseOutsideTheWindow() {
    if (m_charts.empty() || !m_buttonHeld) return false;
    // Only the test's own flag changes. The model charts get no PenUp, so they stay in step with a
    // dialog that got no release.
    m_buttonHeld = false;
    Log("release outside the window");
    return true;
  }

  // Half of the endings come from another thread, as a real device may report them. The state does
  // not change yet; that waits for DeliverEvents or a Build during playback.
  bool FinishTheSound() {
    const bool onDeviceThread = Below(2) == 0;
    Log(onDeviceThread ? "the sound ends (device thread)" : "the sound ends");
    m_model.DeviceFinishes();
    onDeviceThread ? FinishFakePlaybackOnAnotherThread() : FinishFakePlayback();
    return true;
  }

  // The live render of a change while playing ends on its own thread; the steps wait for it, so
  // that what follows meets it done. A control tells the dialog only when its value changed
  // (before is the controls' state until then); a press or release in the charts always does.
  void FollowLiveRender(const std::optional<ParameterValues>& before = std::nullopt) {
    if (before && SameControls(*before, m_model.controls)) return;
    m_model.ControlsMoved(m_source->channels == 1 && m_effect.traits.stereoOnly);
    if (!m_dialog->LiveRenderUnderWay()) return;
    QElapsedTimer waited;
    waited.start();
    while (m_dialog->LiveRenderUnderWay() && waited.elapsed() < 10000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  }

  bool DeliverEvents() {
    Log("events delivered");
    m_model.DeliverNotices();
    QCoreApplication::processEvents();
    return true;
  }

  // Gives 0 to n-1, and n must be above zero. The plain remainder is used because the standard
  // fixes the generator's numbers but not those of its distributions, so a seed replays alike with
  // other libraries.
  int Below(int n) { return int(m_random() % uint64_t(n)); }

  void Log(const QString& step) {
    m_log.append(QString("%1 %2%3").arg(m_log.size(), 5).arg(m_withEnter ? "Enter on " : "", step));
  }

  // Keeps the first failure. Log entries are numbered from 0, so with three entries the latest is
  // step 2.
  void Fail(const QString& what) {
    if (m_failure.isEmpty())
      m_failure = QString("after step %1: %2").arg(m_log.size() - 1).arg(what);
  }

  const EffectDescriptor& m_effect;
  std::mt19937_64 m_random;
  uint64_t m_stepsLeft;
  const QString m_folder;
  const QString m_saveFolder;
  const QString m_referencePath;

  RecordedMessages m_messages;
  ScriptedFileDialog m_fileDialog;
  std::function<void(QMessageBox&)> m_answer;
  QuestionAnswerer m_questions{[this](QMessageBox& box) {
    if (m_answer) {
      m_answer(box);
    } else {
      Fail("asked whether to save outside a way out");
      box.reject();
    }
  }};
  CEffectDlg* m_dialog = nullptr;
  const SourceShape* m_source = nullptr;
  FrameModel m_model;
  std::vector<ChartModel> m_charts;
  bool m_buttonHeld = false;
  bool m_withEnter = false;

  // The bytes each saved file should hold, by name, for all dialogs of this run.
  std::map<QString, QByteArray> m_savedFiles;
  bool m_savedFilesChanged = false;
  QByteArray m_reference;
  int m_referenceBuild = -1;

  QStringList m_log;
  QString m_failure;
};

}  // namespace

class ModelBasedTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpGuiTests(); }

  // A failed run may have left its dialog's result playing.
  void cleanup() { g_resultPlayer.Stop(); }

  void restlessUser_data() {
    QTest::addColumn<QString>("effect");
    for (const EffectDescriptor* effect : AllEffects()) {
      QTest::newRow(effect->cliName) << effect->cliName;
    }
  }

  void restlessUser() {
    QFETCH(QString, effect);
    const uint64_t seed = NumberFromEnvironment("ORBELLE_MODEL_SEED", kDefaultSeed);
    const uint64_t steps = NumberFromEnvironment("ORBELLE_MODEL_STEPS", kDefaultStepsPerDialog);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    RestlessUser user(*FindEffect(effect.toStdString()), seed, steps, folder.path());
    const QString failure = user.Run();
    if (!failure.isEmpty()) {
      const QString replay = QString(
                                 "ORBELLE_MODEL_SEED=%1 ORBELLE_MODEL_STEPS=%2 "
                                 "ModelBasedTest restlessUser:%3")
                                 .arg(seed)
                                 .arg(steps)
                                 .arg(effect);
      // The message carries the seed and step count in use, also when they were the defaults, so
      // the run can be repeated from it alone.
      QFAIL(
          qPrintable(QString("%1\nreplay: %2\nsteps:\n%3").arg(failure, replay, user.StepList())));
    }
  }
};

QTEST_MAIN(ModelBasedTest)
#include "ModelBasedTest.moc"
