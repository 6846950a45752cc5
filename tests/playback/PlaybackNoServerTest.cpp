// With no audio server to reach, Play says so at once, and nothing waits for an end.
#include <QTemporaryDir>
#include <QtTest>

#include "AudioTestMain.h"
#include "PlaybackSupport.h"
#include "audio/WavePlayer.h"
#include "waveout/QtWaveOut.h"

class PlaybackNoServerTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallQtWaveOut(); }

  void playReportsAndNothingWaits() {
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, 16, 44100, 0, 500);
    RecordingListener listener;
    RecordingReporter reporter;
    for (int attempt = 0; attempt < 2; ++attempt) {
      QElapsedTimer clock;
      clock.start();
      QVERIFY(!player.Play(wave, listener, reporter));
      QCOMPARE_LE(clock.elapsed(), 1000);
      QVERIFY(!player.IsPlaying());
      player.Stop();
    }
    const std::string expected = "音声を再生できません: 音声出力装置が見つかりません";
    QCOMPARE(reporter.messages, std::vector<std::string>(2, expected));
    QTest::qWait(300);
    QVERIFY(listener.notices.empty());
  }
};

namespace {

// Whatever server the machine has, this process must not find one.
int RunWithoutServer(int argc, char** argv) {
  QTemporaryDir emptyRuntime;
  qputenv("XDG_RUNTIME_DIR", emptyRuntime.path().toUtf8());
  qputenv("PULSE_SERVER", (emptyRuntime.path() + "/no-server").toUtf8());
  return RunAudioTest<QCoreApplication, PlaybackNoServerTest>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) { LeaveWithoutAudioTeardown(RunWithoutServer(argc, argv)); }

#include "PlaybackNoServerTest.moc"
