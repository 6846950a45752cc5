// Moving a control while the result plays, against the real device: the monitor hears the old
// result up to a frame and the render of the new settings from that frame on, for every effect;
// the whole result is then that of a Build with them. A drag ends on its last setting, and the
// source is heard in the result's place from the frame reached, and the result again after it.
#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "AudioTestMain.h"
#include "ControlChanges.h"
#include "GuiTestSupport.h"
#include "PlaybackSupport.h"
#include "audio/ResultPreparation.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "dialogs/RenderCommandLine.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "effects/WideSpace.h"
#include "platform/MessageBox.h"
#include "soundview/SoundViewWindow.h"
#include "templates/EffectDialogTable.h"
#include "waveout/QtWaveOut.h"

namespace {

constexpr int kFramesPerMs = kMonitorRate / 1000;
// The sink pulls 20 ms at a time.
constexpr int64_t kPeriodFrames = 20 * kFramesPerMs;
constexpr int kAttempts = 3;
// Wide space that takes 30 ms for each window it renders.
const EffectDescriptor kSlowWideSpaceEffect = Slowed<kWideSpaceEffect, 30>();

// Frames compared to find where in a result a stretch of the recording lies.
constexpr size_t kMatchFrames = 64;

// The bytes and the wraps a Build with the controls as they are gives.
bool EqualsBuildOfControls(const CEffectDlg& dialog, const CWaveBuffer& result,
                           const WrapRecord& resultWraps) {
  CWaveBuffer built;
  WrapRecord builtWraps;
  MessageBoxReporter reporter;
  RenderContext context{reporter};
  if (!PrepareResult(g_sourceWave, built, reporter) ||
      !RunRenderStep(dialog.Effect(), g_sourceWave, built, builtWraps, dialog.ReadControls(),
                     context)) {
    return false;
  }
  return built.ByteLength() == result.ByteLength() &&
         std::memcmp(built.Data(), result.Data(), built.ByteLength()) == 0 &&
         builtWraps.Total() == resultWraps.Total();
}

// Empty when the recording, from index from to its last sounding frame, is one unbroken stretch
// of expected; otherwise what differs.
std::string DescribeTailMismatch(const std::vector<StereoFrame>& heard, int64_t from,
                                 const std::vector<StereoFrame>& expected) {
  const int64_t last = LastSounding(heard);
  if (last < from + static_cast<int64_t>(kMatchFrames)) return "the recording ends too soon";
  const auto start = heard.begin() + from;
  const auto found = std::search(expected.begin(), expected.end(), start, start + kMatchFrames);
  if (found == expected.end()) return "the recording at that point is not the expected sound";
  const int64_t length = last - from + 1;
  if (expected.end() - found < length || !std::equal(start, start + length, found)) {
    return "a frame of the stretch differs";
  }
  return {};
}

// An echo's tail fades into exact silence before the result ends, which the monitor cannot tell
// from the end.
std::vector<StereoFrame> UpToLastSounding(std::vector<StereoFrame> frames) {
  frames.resize(static_cast<size_t>(LastSounding(frames) + 1));
  return frames;
}

void WaitForEnd(const CEffectDlg& dialog) {
  QTRY_COMPARE_WITH_TIMEOUT(StateOf(dialog), kBuilt, 12000);
}

}  // namespace

class PlaybackLiveTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    InstallQtWaveOut();
    QVERIFY(m_folder.isValid());
  }

  void init() { LoadSource(3000); }

  void aChangeIsHeardFromTheFrameReached_data() {
    QTest::addColumn<const EffectDescriptor*>("effect");
    for (const EffectDescriptor* effect : AllEffects()) {
      QTest::newRow(effect->cliName) << effect;
    }
  }

  // A busy machine can hold up the sink for longer than a period now and then, so a run that
  // only misses those margins is tried again; what the switch decides must hold every time.
  void aChangeIsHeardFromTheFrameReached() {
    QFETCH(const EffectDescriptor*, effect);
    std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
    RecordedMessages messages;
    RunModal(*dialog, [&] {
      QString missed;
      for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        missed.clear();
        ChangeWhilePlaying(*dialog, missed);
        if (QTest::currentTestFailed() || missed.isEmpty()) return;
        qInfo("attempt %d: %s", attempt, qPrintable(missed));
      }
      QFAIL(qPrintable(missed));
    });
    QVERIFY(messages.Texts().isEmpty());
  }

  // Twenty steps in a second, with an effect whose whole result takes longer than a step to
  // complete: the device goes on with the last one's render, and so does the result.
  void aDragEndsOnItsLastSetting() {
    // Entered once the template files have entered theirs: it opens on wide space's dialog.
    static const EffectDialogEntry kSlowEntry(kSlowWideSpaceEffect,
                                              DialogFactsOf(kWideSpaceEffect));
    auto dialog = std::make_unique<CEffectDlg>(kSlowWideSpaceEffect);
    RunModal(*dialog, [&] {
      Click(*dialog, kBuildButton);
      MonitorCapture capture;
      QVERIFY(capture.Running());
      Click(*dialog, kPlayButton);
      QTest::qWait(300);
      for (int step = 1; step <= 20; ++step) {
        ChangeFirstControl(*dialog, step);
        QTest::qWait(50);
      }
      const QString lastSetting =
          RenderCommandLine(dialog->Effect(), dialog->ReadControls(), g_loadedSource.path,
                            DefaultRenderOutput(dialog->Effect(), g_loadedSource.path));
      QTRY_COMPARE_WITH_TIMEOUT(dialog->CommandLine(), lastSetting, 10000);
      // What the sink holds of an earlier step's render is heard first.
      const int64_t settled = capture.FramesReceived() + 300 * kFramesPerMs;
      QTest::qWait(1000);
      Click(*dialog, kStopButton);
      QVERIFY(EqualsBuildOfControls(*dialog, g_resultWave, g_resultWraps));
      const std::string mismatch =
          DescribeTailMismatch(capture.Finish(), settled, ExpectedAtMonitor(g_resultWave));
      QVERIFY2(mismatch.empty(), mismatch.c_str());
    });
  }

  // The source is heard from the frame reached; the sound view's button brings the result back
  // there, and the view says which is heard.
  void theKeyHearsTheSourceAndTheViewsButtonTheResultAgain() {
    std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(kWideSpaceEffect);
    RunModal(*dialog, [&] {
      ChangeFirstControl(*dialog, 5);
      Click(*dialog, kBuildButton);
      const std::vector<StereoFrame> result = ExpectedAtMonitor(g_resultWave);
      const std::vector<StereoFrame> source = ExpectedAtMonitor(g_sourceWave);
      MonitorCapture capture;
      QVERIFY(capture.Running());
      Click(*dialog, kPlayButton);
      QTest::qWait(800);
      const int64_t recordedAtKey = capture.FramesReceived();
      QTest::keyClick(dialog.get(), Qt::Key_B, Qt::ControlModifier);
      QVERIFY(dialog->HearsOriginal());
      QTest::qWait(800);
      const std::vector<StereoFrame> heardSoFar = capture.Finish();
      const SwitchTrace trace = TraceSwitch(heardSoFar, result, source);
      // The recording stops while the source plays: its end is not the source's.
      QVERIFY2(trace.failure.rfind("the recording ends at position", 0) == 0,
               trace.failure.c_str());
      QCOMPARE_LE(trace.largestJump, kPeriodFrames);
      qInfo("the source was heard %.1f ms after the key",
            (trace.switchedAt - recordedAtKey) / static_cast<double>(kFramesPerMs));

      MonitorCapture again;
      QVERIFY(again.Running());
      SoundViewWindow& view = dialog->SoundViewNow();
      QCOMPARE(view.Heard(), HeardWave::kSource);
      QVERIFY(view.HearOtherButton()->isEnabled());
      QTest::mouseClick(view.HearOtherButton(), Qt::LeftButton);
      QVERIFY(!dialog->HearsOriginal());
      QCOMPARE(view.Heard(), HeardWave::kResult);
      const int64_t settled = again.FramesReceived() + 300 * kFramesPerMs;
      // The sink is fed from this thread's event loop.
      QTest::qWait(600);
      const std::string mismatch = DescribeTailMismatch(again.Finish(), settled, result);
      QVERIFY2(mismatch.empty(), mismatch.c_str());
    });
  }

 private:
  void LoadSource(int soundMs) {
    const std::string path = m_folder.filePath("source.wav").toStdString();
    QVERIFY(LoadTestSoundAsSource(g_sourceWave, path, 44100, 100, soundMs));
    // Loaded again as the main menu loads it, so that the dialog knows the file.
    QVERIFY(LoadSourceWave(path).Loaded());
    MessageBoxReporter reporter;
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
  }

  void ChangeWhilePlaying(CEffectDlg& dialog, QString& missed) {
    ChangeFirstControl(dialog, 0);
    Click(dialog, kBuildButton);
    QCOMPARE(StateOf(dialog), kBuilt);
    const std::vector<StereoFrame> first = UpToLastSounding(ExpectedAtMonitor(g_resultWave));
    MonitorCapture capture;
    QVERIFY(capture.Running());
    Click(dialog, kPlayButton);
    QTest::qWait(1000);
    QCOMPARE(StateOf(dialog), kPlaying);
    const int64_t recordedAtChange = capture.FramesReceived();
    ChangeFirstControl(dialog, 7);
    WaitForEnd(dialog);
    QVERIFY(EqualsBuildOfControls(dialog, g_resultWave, g_resultWraps));
    capture.RecordFurther(150);
    const SwitchTrace trace =
        TraceSwitch(capture.Finish(), first, UpToLastSounding(ExpectedAtMonitor(g_resultWave)));
    QVERIFY2(trace.failure.empty(), trace.failure.c_str());
    // A chart drawn anew may leave the frames around the one reached as they were; an exact
    // silence within the sound reads as a gap of a frame and a jump of one.
    qInfo(
        "%s: the recording left the old result %.1f ms after the change; jump %lld, gap %lld "
        "frames",
        dialog.Effect().cliName,
        (trace.switchedAt - recordedAtChange) / static_cast<double>(kFramesPerMs),
        static_cast<long long>(trace.largestJump), static_cast<long long>(trace.longestGap));
    if (trace.longestGap > kPeriodFrames) missed += "a gap longer than a period; ";
    if (trace.largestJump > kPeriodFrames) missed += "a jump longer than a period; ";
  }

  QTemporaryDir m_folder;
};

int main(int argc, char** argv) {
  LeaveWithoutAudioTeardown(RunAudioTest<QApplication, PlaybackLiveTest>(argc, argv));
}
#include "PlaybackLiveTest.moc"
