// When the audio server goes away while the program runs: the sound that was playing still
// ends, and the next Play says why it cannot play instead of pretending to.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "AudioTestMain.h"
#include "PlaybackSupport.h"
#include "audio/WavePlayer.h"
#include "waveout/QtWaveOut.h"

namespace {

// The server is this process's own, so that stopping it disturbs no other test.
QString g_runtimeDir;

bool RunServerScript(const char* command) {
  return QProcess::execute(ORBELLE_AUDIO_SERVER_SCRIPT, {command, g_runtimeDir}) == 0;
}

}  // namespace

class PlaybackServerLossTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallQtWaveOut(); }
  void cleanupTestCase() {
    StopAudioBeforeExit();
    RunServerScript("stop");
  }

  void lossEndsPlaybackAndIsReported() {
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, 16, 44100, 0, 3000);
    RecordingListener listener;
    RecordingReporter reporter;
    QVERIFY(player.Play(wave, listener, reporter));
    QTest::qWait(300);
    QVERIFY(RunServerScript("stop"));
    const SteadyClock::time_point stoppedAt = SteadyClock::now();
    QTRY_COMPARE_WITH_TIMEOUT(listener.notices.size(), size_t{1}, 6000);
    QCOMPARE_LE(listener.notices[0].at - stoppedAt, std::chrono::milliseconds(500));
    player.Stop();

    QVERIFY(!player.Play(wave, listener, reporter));
    QVERIFY(!player.IsPlaying());
    QCOMPARE(reporter.messages.size(), size_t{1});
    QVERIFY2(QString::fromStdString(reporter.messages[0])
                 .startsWith("音声を再生できません: 音声サーバー"),
             reporter.messages[0].c_str());
    QTest::qWait(200);
    QCOMPARE(listener.notices.size(), size_t{1});
  }
};

namespace {

int RunWithOwnServer(int argc, char** argv) {
  QTemporaryDir parent(QDir::tempPath() + "/orbelle-loss-XXXXXX");
  g_runtimeDir = parent.path() + "/run";
  qputenv("XDG_RUNTIME_DIR", g_runtimeDir.toUtf8());
  qputenv("PULSE_SERVER", ("unix:" + g_runtimeDir + "/pulse/native").toUtf8());
  if (!RunServerScript("start")) return 1;
  return RunAudioTest<QCoreApplication, PlaybackServerLossTest>(argc, argv);
}

}  // namespace

int main(int argc, char** argv) { LeaveWithoutAudioTeardown(RunWithOwnServer(argc, argv)); }

#include "PlaybackServerLossTest.moc"
