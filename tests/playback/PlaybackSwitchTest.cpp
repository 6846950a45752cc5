// Build while playing against the real device: the recording holds the first result up to the
// switch and the second one from the same position on, without a gap or a repeat longer than
// the sink's period, the heard position runs on across it, and the end comes once. A second
// result that ends before the position reached ends the playback.
#include <QApplication>
#include <QElapsedTimer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdlib>

#include "AudioTestMain.h"
#include "GuiTestSupport.h"
#include "PlaybackSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WrapRecord.h"
#include "dialogs/EffectDlg.h"
#include "dialogs/GlobalWaves.h"
#include "effects/PhaseInvert.h"
#include "effects/RenderStep.h"
#include "platform/MessageBox.h"
#include "templates/EffectDialogTable.h"
#include "waveout/QtWaveOut.h"

namespace {

constexpr int kFramesPerMs = kMonitorRate / 1000;
// The sink pulls 20 ms at a time.
constexpr int64_t kPeriodFrames = 20 * kFramesPerMs;
constexpr int kInvertLeft = 1028;
constexpr int kInvertRight = 1029;
constexpr int kAttempts = 3;

// Phase inversion that takes far longer than the sink holds: a Build that kept the sink waiting
// meanwhile would leave a gap of most of it.
const EffectDescriptor kSlowPhaseInvertEffect = Slowed<kPhaseInvertEffect, 500>();

}  // namespace

class PlaybackSwitchTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    // Entered once the template files have entered theirs: it opens on phase inversion's dialog.
    static const EffectDialogEntry kSlowEntry(kSlowPhaseInvertEffect,
                                              DialogFactsOf(kPhaseInvertEffect));
    InstallQtWaveOut();
    QVERIFY(m_folder.isValid());
    QVERIFY(LoadTestSoundAsSource(g_sourceWave, m_folder.filePath("source.wav").toStdString(),
                                  44100, 100, 3000));
    MessageBoxReporter reporter;
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
  }

  // Inverting the left side, then the right: every frame of the second result differs from the
  // first's at the same position. The render takes half a second. A busy machine can hold up
  // the sink or the server for longer than a period now and then, so a run that only misses
  // those margins is tried again; what the switch itself decides must hold every time.
  void theNewResultIsHeardFromTheSamePosition() {
    RecordedMessages messages;
    CEffectDlg dialog(kSlowPhaseInvertEffect);
    RunModal(dialog, [&] {
      QString missed;
      for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        missed.clear();
        SwitchHalfWay(dialog, missed);
        if (QTest::currentTestFailed() || missed.isEmpty()) return;
        qInfo("attempt %d: %s", attempt, qPrintable(missed));
      }
      QFAIL(qPrintable(missed));
    });
    QVERIFY(messages.Texts().isEmpty());
  }

  void aResultEndingBeforeThePositionEndsThePlayback() {
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, 16, 44100, 50, 2000);
    RecordingListener listener;
    RecordingReporter reporter;
    MonitorCapture capture;
    QVERIFY(capture.Running());
    QVERIFY(player.Play(wave, listener, reporter));
    const uint64_t playback = player.CurrentPlayback();
    QTest::qWait(1000);
    const int64_t recordedAtSwitch = capture.FramesReceived();
    const SteadyClock::time_point switchedAt = SteadyClock::now();
    {
      CWaveBuffer shorter;
      BuildTestSound(shorter, 16, 44100, 50, 300);
      player.ExchangeContent(wave, shorter);
      // The old samples go here, while the device still has queued sound to play.
    }
    QTRY_VERIFY_WITH_TIMEOUT(!listener.notices.empty(), 2000);
    const auto toldAfterMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(listener.notices[0].at - switchedAt)
            .count();
    qInfo("end told %lld ms after the switch", static_cast<long long>(toldAfterMs));
    QCOMPARE_LE(toldAfterMs, 200);
    QCOMPARE(listener.notices[0].playback, playback);
    player.Stop();
    QTest::qWait(200);
    QCOMPARE(listener.notices.size(), size_t{1});
    capture.RecordFurther(150);
    QCOMPARE_LE(LastSounding(capture.Finish()), recordedAtSwitch + 200 * kFramesPerMs);
    QVERIFY(reporter.messages.empty());
  }

 private:
  // One playback with a Build half-way; missed tells which margin a busy machine may miss.
  void SwitchHalfWay(CEffectDlg& dialog, QString& missed) {
    dialog.DlgItem<QRadioButton>(kInvertLeft)->setChecked(true);
    Click(dialog, kBuildButton);
    QCOMPARE(StateOf(dialog), kBuilt);
    const std::vector<StereoFrame> first = ExpectedAtMonitor(g_resultWave);
    MonitorCapture capture;
    QVERIFY(capture.Running());
    Click(dialog, kPlayButton);
    QTest::qWait(1200);
    QCOMPARE(StateOf(dialog), kPlaying);

    dialog.DlgItem<QRadioButton>(kInvertRight)->setChecked(true);
    const int64_t recordedBeforeBuild = capture.FramesReceived();
    QElapsedTimer clock;
    clock.start();
    const int64_t heardBeforeBuild = g_resultPlayer.HeardFrame();
    Click(dialog, kBuildButton);
    const int64_t heardAfterBuild = g_resultPlayer.HeardFrame();
    const int64_t buildUs = clock.nsecsElapsed() / 1000;
    const int64_t recordedAfterBuild = capture.FramesReceived();
    QCOMPARE(StateOf(dialog), kPlaying);
    const std::vector<StereoFrame> second = ExpectedAtMonitor(g_resultWave);

    // The cursor's frame runs on with the clock across the switch.
    const int64_t heardMoved = heardAfterBuild - heardBeforeBuild;
    const int64_t clockMoved = buildUs * kMonitorRate / 1'000'000;
    qInfo("Build took %.1f ms; the heard frame moved %lld frames meanwhile", buildUs / 1000.0,
          static_cast<long long>(heardMoved));
    QVERIFY(heardBeforeBuild > 0);
    if (std::abs(heardMoved - clockMoved) > 50 * kFramesPerMs) {
      missed += "the heard frame did not keep up with the clock; ";
    }
    int64_t lastHeard = heardAfterBuild;
    int64_t largestStepBack = 0;
    while (StateOf(dialog) != kBuilt && clock.elapsed() < 6000) {
      const int64_t heard = g_resultPlayer.HeardFrame();
      if (heard >= 0) {
        largestStepBack = std::max(largestStepBack, lastHeard - heard);
        lastHeard = heard;
      }
      QTest::qWait(1);
    }
    QCOMPARE(StateOf(dialog), kBuilt);
    // Going back to the start at the end is a fault; a period's jitter of the server's timing
    // under load is not.
    QCOMPARE_LE(largestStepBack, 1000 * kFramesPerMs);
    if (largestStepBack > kPeriodFrames) missed += "the heard frame stepped back; ";
    QCOMPARE_GE(lastHeard, static_cast<int64_t>(g_resultWave.FrameCount()) - 150 * kFramesPerMs);
    // The end came once: nothing more arrives to change the state.
    QTest::qWait(300);
    QCOMPARE(StateOf(dialog), kBuilt);

    capture.RecordFurther(150);
    const SwitchTrace trace = TraceSwitch(capture.Finish(), first, second);
    QVERIFY2(trace.failure.empty(), trace.failure.c_str());
    qInfo(
        "switched at recorded frame %lld (Build began at %lld, ended at %lld); position jump "
        "%lld, longest gap %lld at %lld, largest jump %lld frames",
        static_cast<long long>(trace.switchedAt), static_cast<long long>(recordedBeforeBuild),
        static_cast<long long>(recordedAfterBuild), static_cast<long long>(trace.switchJump),
        static_cast<long long>(trace.longestGap), static_cast<long long>(trace.longestGapAt),
        static_cast<long long>(trace.largestJump));
    QCOMPARE_GT(trace.switchedAt, recordedBeforeBuild + 400 * kFramesPerMs);
    QCOMPARE_LE(trace.switchedAt, recordedAfterBuild + 1000 * kFramesPerMs);
    // A sink held up past its buffer leaves a gap, and the server drops what comes late.
    if (trace.longestGap > kPeriodFrames) missed += "a gap longer than a period; ";
    if (std::abs(trace.switchJump) > kPeriodFrames || trace.largestJump > kPeriodFrames) {
      missed += "a jump longer than a period; ";
    }
  }

  QTemporaryDir m_folder;
};

int main(int argc, char** argv) {
  LeaveWithoutAudioTeardown(RunAudioTest<QApplication, PlaybackSwitchTest>(argc, argv));
}
#include "PlaybackSwitchTest.moc"
