// The real device against the test server's null sink: what is heard is exactly what was
// built, refused formats are reported, and stopping before exit silences everything.
#include <QtTest>

#include "AudioTestMain.h"
#include "PlaybackSupport.h"
#include "audio/WavePlayer.h"
#include "waveout/QtWaveOut.h"

namespace {

constexpr int kLeadMs = 50;
// Integer division gives 44, not 44.1, so 100 ms counts as 4400 frames instead of 4410.
constexpr int kFramesPerMs = kMonitorRate / 1000;

}  // namespace

class PlaybackDeviceTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls this before the other slots, so that every player below finds a device.
  void initTestCase() { InstallQtWaveOut(); }

  // Two sample sizes by four rates: heardIsBuilt runs eight times.
  void heardIsBuilt_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("rate");
    for (int bits : {8, 16}) {
      for (uint rate : {8000u, 11025u, 22050u, 44100u}) {
        QTest::addRow("%d-bit %u Hz", bits, rate) << bits << rate;
      }
    }
  }

  void heardIsBuilt() {
    QFETCH(int, bits);
    QFETCH(uint, rate);
    // Recording starts before the sound is played, so that its first frames are not missed.
    MonitorCapture capture;
    QVERIFY2(capture.Running(), "parec records nothing from test_sink.monitor");
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, bits, rate, kLeadMs, 300);
    RecordingListener listener;
    RecordingReporter reporter;
    QVERIFY(player.Play(wave, listener, reporter));
    // Keeps handling events while it waits, which a plain sleep would not do.
    QTRY_COMPARE_WITH_TIMEOUT(listener.notices.size(), size_t{1}, 3000);
    player.Stop();
    // Frames may still be on their way to the monitor when the end notice arrives; the extra 150
    // ms lets them reach the recording.
    capture.RecordFurther(150);
    const std::string mismatch = DescribeMismatch(capture.Finish(), ExpectedAtMonitor(wave));
    QVERIFY2(mismatch.empty(), mismatch.c_str());
  }

  // The sound view's cursor asks until the window has heard of the end: it must not jump back.
  void anEndedPlaybackIsHeardToItsEnd() {
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, 16, 22050, 0, 200);
    RecordingListener listener;
    RecordingReporter reporter;
    QVERIFY(player.Play(wave, listener, reporter));
    QTRY_COMPARE_WITH_TIMEOUT(listener.notices.size(), size_t{1}, 3000);
    // After the end the position stays at the full length, and only Stop turns it into -1.
    QCOMPARE(player.HeardFrame(), int64_t{wave.FrameCount()});
    player.Stop();
    QCOMPARE(player.HeardFrame(), int64_t{-1});
  }

  void refusedFormatIsReported_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("rate");
    // Qt's sink would divide by zero below 50 Hz; the server takes at most 384000 Hz.
    QTest::newRow("40 Hz") << 16 << 40u;
    QTest::newRow("400000 Hz") << 16 << 400000u;
    // The rate is an ordinary one here, so that the sample size alone is the ground for refusal.
    QTest::newRow("20-bit") << 20 << 44100u;
  }

  void refusedFormatIsReported() {
    QFETCH(int, bits);
    QFETCH(uint, rate);
    CWaveBuffer wave;
    WavePlayer player;
    wave.SetFormat(2, rate, bits);
    // The added frame keeps the buffer from being empty at any rate: 40 Hz gives 5 frames, 400000
    // Hz gives 40001. The refusal is thus about the format and not about a lack of sound.
    wave.ResizeFrames(rate / 10 + 1);
    RecordingListener listener;
    RecordingReporter reporter;
    QVERIFY(!player.Play(wave, listener, reporter));
    QVERIFY(!player.IsPlaying());
    QCOMPARE(reporter.messages.size(), size_t{1});
    const QString message = QString::fromStdString(reporter.messages[0]);
    // Only the text around the parentheses is compared; the description of the format within them
    // is left open.
    QVERIFY2(message.startsWith("音声を再生できません: 出力装置はこの形式 (") &&
                 message.endsWith(") に対応していません"),
             qPrintable(message));
    // Handles events for a while, so that a notice sent late by the refused playback would still
    // be caught.
    QTest::qWait(200);
    QVERIFY(listener.notices.empty());
  }

  // Last, because it takes the device away and installs it again.
  void stopBeforeExitSilencesAndForgetsListeners() {
    MonitorCapture capture;
    QVERIFY(capture.Running());
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, 16, 44100, 0, 2000);
    RecordingListener listener;
    RecordingReporter reporter;
    QVERIFY(player.Play(wave, listener, reporter));
    QTest::qWait(300);
    // Taken before the stop, so it marks the recording's length at a moment when the sound was
    // still playing.
    const int64_t stoppedAt = capture.FramesReceived();
    StopAudioBeforeExit();
    player.Stop();
    QVERIFY2(listener.notices.empty(), "a listener may be gone at exit: it must not be told");
    capture.RecordFurther(300);
    const std::vector<StereoFrame> heard = capture.Finish();
    QVERIFY2(FirstSounding(heard) >= 0 && FirstSounding(heard) < stoppedAt, "nothing played");
    // Allows 4400 frames for sound already handed to the server. The recording goes on for 300 ms,
    // about 13230 frames, and the sound had some 1700 ms left, so a playback that went on would
    // pass this limit.
    QCOMPARE_LE(LastSounding(heard), stoppedAt + 100 * kFramesPerMs);

    // With the device taken away, Play must fail and say so instead of seeming to play.
    QVERIFY(!player.Play(wave, listener, reporter));
    QCOMPARE(reporter.messages.back(),
             std::string("音声を再生できません: 音声出力装置がありません"));
    InstallQtWaveOut();
  }
};

int main(int argc, char** argv) {
  LeaveWithoutAudioTeardown(RunAudioTest<QCoreApplication, PlaybackDeviceTest>(argc, argv));
}
#include "PlaybackDeviceTest.moc"
