// An effect dialog with the real device: the result plays as built, the dialog returns to its
// Built state by itself when the sound has been heard, and Stop brings it back at once.
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "GuiTestSupport.h"
#include "PlaybackSupport.h"
#include "audio/GlobalWaves.h"
#include "audio/ResultPreparation.h"
#include "effects/dialogs/EffectDialogs.h"
#include "platform/MessageBox.h"
#include "platform/audio/QtWaveOut.h"

namespace {

constexpr int kFramesPerMs = kMonitorRate / 1000;

void Click(const CDialog& dialog, int id) {
  QTest::mouseClick(dialog.GetDlgItem(id), Qt::LeftButton);
}

bool Enabled(const CDialog& dialog, int id) { return dialog.GetDlgItem(id)->isEnabled(); }

// Play, File output and Menu usable, Stop not.
bool IsBuilt(const CDialog& dialog) {
  return Enabled(dialog, kPlayButton) && Enabled(dialog, kFileOutputButton) &&
         Enabled(dialog, kMenuButton) && !Enabled(dialog, kStopButton);
}

bool IsPlaying(const CDialog& dialog) {
  return !Enabled(dialog, kPlayButton) && !Enabled(dialog, kFileOutputButton) &&
         !Enabled(dialog, kMenuButton) && Enabled(dialog, kStopButton);
}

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
    const std::string source = m_folder.filePath("source.wav").toStdString();
    CWaveBuffer sourceWave;
    BuildTestSound(sourceWave, 16, 22050, 100, 500);
    MessageBoxReporter reporter;
    QVERIFY(sourceWave.Save(source, reporter));
    QVERIFY(g_sourceWave.Load(source, reporter));
  }

  void init() {
    MessageBoxReporter reporter;
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
  }

  void cleanupTestCase() { DrainAudioBeforeExit(); }

  void soundEndsAndDialogIsBuiltAgain() {
    RecordedMessages messages;
    CWideSpaceDlg dialog;
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      QVERIFY(IsBuilt(dialog));
      const int64_t lengthUs = LengthUs(g_resultWave);
      MonitorCapture capture;
      QVERIFY(capture.Running());
      QElapsedTimer clock;
      clock.start();
      Click(dialog, kPlayButton);
      QVERIFY(IsPlaying(dialog));
      // Watched every millisecond: QTRY's 50 ms steps would blur the moment.
      while (!IsBuilt(dialog) && clock.elapsed() < lengthUs / 1000 + 3000) QTest::qWait(1);
      const int64_t builtAfterUs = clock.nsecsElapsed() / 1000;
      QVERIFY(IsBuilt(dialog));
      qInfo("Built again %.1f ms after Play for %.1f ms of sound", builtAfterUs / 1000.0,
            lengthUs / 1000.0);
      QCOMPARE_GE(builtAfterUs, lengthUs);
      QCOMPARE_LE(builtAfterUs, lengthUs + 150'000);
      capture.WaitForFrames(capture.FramesReceived() + 150 * kFramesPerMs, 2000);
      const std::string mismatch =
          DescribeMismatch(capture.Finish(), ExpectedAtMonitor(g_resultWave));
      QVERIFY2(mismatch.empty(), mismatch.c_str());
    });
    QVERIFY(messages.Texts().isEmpty());
  }

  void stopSilencesAtOnceAndTheLateNoticeChangesNothing() {
    RecordedMessages messages;
    CWideSpaceDlg dialog;
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      MonitorCapture capture;
      QVERIFY(capture.Running());
      Click(dialog, kPlayButton);
      QTest::qWait(250);
      QVERIFY(IsPlaying(dialog));
      const int64_t stoppedAt = capture.FramesReceived();
      Click(dialog, kStopButton);
      QVERIFY(IsBuilt(dialog));
      QTest::qWait(300);
      QVERIFY(IsBuilt(dialog));
      const std::vector<StereoFrame> heard = capture.Finish();
      QVERIFY2(FirstSounding(heard) >= 0, "nothing was heard before Stop");
      QCOMPARE_LE(LastSounding(heard), stoppedAt + 100 * kFramesPerMs);

      // The late notice of the stopped playback must not end the next one.
      Click(dialog, kPlayButton);
      QVERIFY(IsPlaying(dialog));
      QTest::qWait(100);
      QVERIFY(IsPlaying(dialog));
      QTRY_VERIFY_WITH_TIMEOUT(IsBuilt(dialog), 3000);
    });
    QVERIFY(messages.Texts().isEmpty());
  }

 private:
  QTemporaryDir m_folder;
};

QTEST_MAIN(PlaybackDialogTest)
#include "PlaybackDialogTest.moc"
