// When the real device says it has finished, how fast Stop silences it, and how soon a Play
// is heard, measured on the test server's monitor.
#include <QtTest>
#include <algorithm>

#include "AudioTestMain.h"
#include "PlaybackSupport.h"
#include "audio/WavePlayer.h"
#include "waveout/QtWaveOut.h"

namespace {

// Whole frames only: at a monitor rate of 44100 this is 44, so times got by dividing by it come
// out about 0.2 % long, and 4410 frames read as 100.2 ms.
constexpr int kFramesPerMs = kMonitorRate / 1000;

int64_t MicrosecondsBetween(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration_cast<std::chrono::microseconds>(to - from).count();
}

}  // namespace

class PlaybackTimingTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the first test, so the output is installed before any Play.
  void initTestCase() { InstallQtWaveOut(); }

  // Twice in a row, so that a device that only works once is caught too.
  void endIsToldOnceWhenHeard_data() {
    // The column types must match those named in QFETCH, hence the u suffix on the rates.
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("rate");
    QTest::addColumn<int>("soundMs");
    QTest::newRow("16-bit 44100 Hz 1 s") << 16 << 44100u << 1000;
    QTest::newRow("8-bit 8000 Hz 0.5 s") << 8 << 8000u << 500;
    QTest::newRow("16-bit 22050 Hz 0.2 s") << 16 << 22050u << 200;
  }

  void endIsToldOnceWhenHeard() {
    QFETCH(int, bits);
    QFETCH(uint, rate);
    QFETCH(int, soundMs);
    CWaveBuffer wave;
    // One player serves both rounds, while the listener is new in each, so notices[0] belongs to
    // the current round.
    WavePlayer player;
    BuildTestSound(wave, bits, rate, 0, soundMs);
    const int64_t lengthUs = LengthUs(wave);
    for (int round = 0; round < 2; ++round) {
      RecordingListener listener;
      RecordingReporter reporter;
      // Taken before Play, so the time the device needs to start counts towards the 150 ms allowed
      // below.
      const SteadyClock::time_point playedAt = SteadyClock::now();
      QVERIFY(player.Play(wave, listener, reporter));
      const uint64_t playback = player.CurrentPlayback();
      // The listener stamps the notice as it arrives, so the polling interval here does not enter
      // the measured time.
      QTRY_VERIFY_WITH_TIMEOUT(!listener.notices.empty(), soundMs + 3000);
      const int64_t toldAfterUs = MicrosecondsBetween(playedAt, listener.notices[0].at);
      qInfo("round %d: end told %.1f ms after Play for %.1f ms of sound", round,
            toldAfterUs / 1000.0, lengthUs / 1000.0);
      QCOMPARE(listener.notices[0].playback, playback);
      // One second of sound must be told of between 1,000,000 and 1,150,000 microseconds after
      // Play; earlier would mean the end was told before the sound could have been heard.
      QCOMPARE_GE(toldAfterUs, lengthUs);
      QCOMPARE_LE(toldAfterUs, lengthUs + 150'000);
      player.Stop();
      // Leaves time for a second notice, from Stop or from the device, to show up before the count
      // is checked.
      QTest::qWait(200);
      QCOMPARE(listener.notices.size(), size_t{1});
    }
  }

  void stopSilencesAndPlayStartsAgain() {
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, 16, 44100, 50, 2000);
    RecordingListener listener;
    RecordingReporter reporter;
    int64_t stoppedAt = 0;
    uint64_t stoppedPlayback = 0;
    {
      MonitorCapture capture;
      QVERIFY(capture.Running());
      QVERIFY(player.Play(wave, listener, reporter));
      stoppedPlayback = player.CurrentPlayback();
      QTest::qWait(1000);
      // Read before Stop. Frames played but not yet delivered to the capture count as heard after
      // it, so the result errs on the high side.
      stoppedAt = capture.FramesReceived();
      player.Stop();
      // Runs well past the 100 ms limit, so that sound continuing too long is recorded and not cut
      // off.
      capture.RecordFurther(300);
      const std::vector<StereoFrame> heard = capture.Finish();
      // Without this check a silent recording would pass: LastSounding would give -1 and the time
      // after Stop would be negative.
      QVERIFY2(FirstSounding(heard) >= 0, "nothing was heard before Stop");
      const double heardAfterStopMs =
          static_cast<double>(LastSounding(heard) - stoppedAt) / kFramesPerMs;
      qInfo("sound heard at most %.1f ms after Stop", heardAfterStopMs);
      QCOMPARE_LE(heardAfterStopMs, 100.0);
    }
    // The stopped playback is told of once, by its own number, and only that.
    QCOMPARE(listener.notices.size(), size_t{1});
    QCOMPARE(listener.notices[0].playback, stoppedPlayback);
    QCOMPARE(player.CurrentPlayback(), uint64_t{0});

    // A new capture, so the comparison below sees the second playback alone.
    MonitorCapture capture;
    QVERIFY(capture.Running());
    QVERIFY(player.Play(wave, listener, reporter));
    QVERIFY(player.CurrentPlayback() != stoppedPlayback);
    // The listener still holds the stopped playback's notice, so the natural end of this one is
    // the second.
    QTRY_COMPARE_WITH_TIMEOUT(listener.notices.size(), size_t{2}, 5000);
    QCOMPARE(listener.notices[1].playback, stoppedPlayback + 1);
    player.Stop();
    // Records beyond the end, since the comparison also requires silence after the sound.
    capture.RecordFurther(150);
    const std::string mismatch = DescribeMismatch(capture.Finish(), ExpectedAtMonitor(wave));
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    QVERIFY(reporter.messages.empty());
  }

  // The capture's own delivery delay is counted in, so the figures are upper bounds.
  void playIsHeardPromptly() {
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, 16, 44100, 0, 200);
    std::vector<double> latenciesMs;
    for (int round = 0; round < 5; ++round) {
      MonitorCapture capture;
      QVERIFY(capture.Running());
      capture.RecordFurther(100);
      RecordingListener listener;
      RecordingReporter reporter;
      const int64_t playedAt = capture.FramesReceived();
      QVERIFY(player.Play(wave, listener, reporter));
      QTRY_VERIFY_WITH_TIMEOUT(!listener.notices.empty(), 3000);
      player.Stop();
      capture.RecordFurther(100);
      const int64_t firstSound = FirstSounding(capture.Finish());
      // A round in which nothing was heard gives -1, which would otherwise enter the list as a
      // very short latency.
      QVERIFY(firstSound >= 0);
      latenciesMs.push_back(static_cast<double>(firstSound - playedAt) / kFramesPerMs);
    }
    std::sort(latenciesMs.begin(), latenciesMs.end());
    // Index 2 is the middle of five sorted values, so up to two slow rounds do not fail the test;
    // it has to change with the number of rounds.
    qInfo("Play to first sound on the monitor: median %.1f ms, worst %.1f ms", latenciesMs[2],
          latenciesMs.back());
    QCOMPARE_LE(latenciesMs[2], 100.0);
  }
};

int main(int argc, char** argv) {
  LeaveWithoutAudioTeardown(RunAudioTest<QCoreApplication, PlaybackTimingTest>(argc, argv));
}
#include "PlaybackTimingTest.moc"
