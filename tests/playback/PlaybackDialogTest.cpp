// An effect dialog with the real device: the result plays as built, the dialog returns to its
// Built state by itself when the sound has been heard, and Stop brings it back at once.
#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include "AudioTestMain.h"
#include "GuiTestSupport.h"
#include "PlaybackSupport.h"
#include "audio/ResultPreparation.h"
#include "dialogs/EffectDlg.h"
#include "dialogs/GlobalWaves.h"
#include "effects/RenderStep.h"
#include "effects/WideSpace.h"
#include "platform/MessageBox.h"
#include "waveout/QtWaveOut.h"

namespace {

constexpr int kFramesPerMs = kMonitorRate / 1000;

}  // namespace

class PlaybackDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    InstallQtWaveOut();
    QVERIFY(m_folder.isValid());
    // The first milliseconds of a stream can be lost to silence: lead with 100 ms of it, which
    // the effect's 10 ms shift leaves silent too.
    QVERIFY(LoadTestSoundAsSource(g_sourceWave, m_folder.filePath("source.wav").toStdString(),
                                  22050, 100, 500));
  }

  void init() {
    MessageBoxReporter reporter;
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
  }

  void soundEndsAndDialogIsBuiltAgain() {
    RecordedMessages messages;
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      QCOMPARE(StateOf(dialog), kBuilt);
      const int64_t lengthUs = LengthUs(g_resultWave);
      MonitorCapture capture;
      QVERIFY(capture.Running());
      QElapsedTimer clock;
      clock.start();
      Click(dialog, kPlayButton);
      QCOMPARE(StateOf(dialog), kPlaying);
      // Watched every millisecond: QTRY's 50 ms steps would blur the moment.
      while (StateOf(dialog) != kBuilt && clock.elapsed() < lengthUs / 1000 + 3000) QTest::qWait(1);
      const int64_t builtAfterUs = clock.nsecsElapsed() / 1000;
      QCOMPARE(StateOf(dialog), kBuilt);
      qInfo("Built again %.1f ms after Play for %.1f ms of sound", builtAfterUs / 1000.0,
            lengthUs / 1000.0);
      QCOMPARE_GE(builtAfterUs, lengthUs);
      QCOMPARE_LE(builtAfterUs, lengthUs + 150'000);
      capture.RecordFurther(150);
      const std::string mismatch =
          DescribeMismatch(capture.Finish(), ExpectedAtMonitor(g_resultWave));
      QVERIFY2(mismatch.empty(), mismatch.c_str());
    });
    QVERIFY(messages.Texts().isEmpty());
  }

  void stopSilencesAtOnceAndTheLateNoticeChangesNothing() {
    RecordedMessages messages;
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      MonitorCapture capture;
      QVERIFY(capture.Running());
      Click(dialog, kPlayButton);
      QTest::qWait(250);
      QCOMPARE(StateOf(dialog), kPlaying);
      const int64_t stoppedAt = capture.FramesReceived();
      Click(dialog, kStopButton);
      QCOMPARE(StateOf(dialog), kBuilt);
      QTest::qWait(300);
      QCOMPARE(StateOf(dialog), kBuilt);
      const std::vector<StereoFrame> heard = capture.Finish();
      QVERIFY2(FirstSounding(heard) >= 0, "nothing was heard before Stop");
      QCOMPARE_LE(LastSounding(heard), stoppedAt + 100 * kFramesPerMs);

      // The late notice of the stopped playback must not end the next one.
      Click(dialog, kPlayButton);
      QCOMPARE(StateOf(dialog), kPlaying);
      QTest::qWait(100);
      QCOMPARE(StateOf(dialog), kPlaying);
      QTRY_COMPARE_WITH_TIMEOUT(StateOf(dialog), kBuilt, 3000);
    });
    QVERIFY(messages.Texts().isEmpty());
  }

 private:
  QTemporaryDir m_folder;
};

int main(int argc, char** argv) {
  LeaveWithoutAudioTeardown(RunAudioTest<QApplication, PlaybackDialogTest>(argc, argv));
}
#include "PlaybackDialogTest.moc"
