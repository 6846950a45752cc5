// Playing from a frame on the real device, as a click in the sound view asks: the monitor hears
// the sound exactly from that frame to its end, the heard position starts there and the end
// is told once, a sound's length less the frames skipped after the start.
#include <QtTest>
#include <algorithm>
#include <cstring>

#include "AudioTestMain.h"
#include "PlaybackSupport.h"
#include "audio/WavePlayer.h"
#include "waveout/QtWaveOut.h"

namespace {

constexpr int kStartLossMs = 10;
// Frames enough to tell where in the sound a stretch was heard from.
constexpr int kNeedle = 32;

}  // namespace

class PlaybackSeekTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { InstallQtWaveOut(); }

  void heardFromTheFrameOn_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<uint>("rate");
    QTest::addColumn<uint>("frame");
    QTest::newRow("16-bit 44100 Hz, from 0.6 s") << 16 << 44100u << 26'460u;
    QTest::newRow("8-bit 22050 Hz, from 0.5 s") << 8 << 22050u << 11'025u;
    QTest::newRow("16-bit 8000 Hz, from an odd frame") << 16 << 8000u << 3'001u;
  }

  void heardFromTheFrameOn() {
    QFETCH(int, bits);
    QFETCH(uint, rate);
    QFETCH(uint, frame);
    MonitorCapture capture;
    QVERIFY2(capture.Running(), "parec records nothing from test_sink.monitor");
    CWaveBuffer wave;
    WavePlayer player;
    BuildTestSound(wave, bits, rate, 50, 1000);
    RecordingListener listener;
    RecordingReporter reporter;
    const SteadyClock::time_point start = SteadyClock::now();
    QVERIFY(player.PlayFrom(wave, frame, listener, reporter));
    const int64_t heardAtStart = player.HeardFrame();
    QVERIFY2(heardAtStart >= frame && heardAtStart < frame + rate / 10,
             qPrintable(QString::number(heardAtStart)));
    QTRY_COMPARE_WITH_TIMEOUT(listener.notices.size(), size_t{1}, 3000);
    const auto playedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(listener.notices[0].at - start)
            .count();
    const int64_t remainingMs = (int64_t{wave.FrameCount()} - frame) * 1000 / rate;
    qInfo("end told after %lld ms of %lld", static_cast<long long>(playedMs),
          static_cast<long long>(remainingMs));
    QCOMPARE_GE(playedMs, remainingMs - 30);
    QCOMPARE_LE(playedMs, remainingMs + 400);
    player.Stop();
    capture.RecordFurther(150);

    // A stream's first few milliseconds may be lost as the server starts it (unheard for a
    // sound that starts with silence): the first frame heard lies that close to the frame asked
    // for, and from there on every frame is heard to the end.
    // The server resamples the stream from its own first frame: the frames from frame on, as a
    // sound of their own.
    CWaveBuffer rest;
    rest.SetFormat(2, rate, bits);
    rest.ResizeFrames(wave.FrameCount() - frame);
    const size_t frameBytes = wave.Format().blockAlign;
    std::memcpy(rest.Data(), wave.Data() + size_t{frame} * frameBytes, rest.ByteLength());
    std::vector<StereoFrame> expected = ExpectedAtMonitor(rest);
    const std::vector<StereoFrame> heard = capture.Finish();
    const int64_t firstHeard = FirstSounding(heard);
    QVERIFY(firstHeard >= 0);
    QVERIFY(heard.size() > static_cast<size_t>(firstHeard) + kNeedle);
    const auto lost = std::search(expected.begin(), expected.end(), heard.begin() + firstHeard,
                                  heard.begin() + firstHeard + kNeedle);
    QVERIFY2(lost - expected.begin() <= kStartLossMs * kMonitorRate / 1000,
             qPrintable(QString("first heard %1 frames after the frame asked for")
                            .arg(lost - expected.begin())));
    expected.erase(expected.begin(), lost);
    const std::string mismatch = DescribeMismatch(heard, expected);
    QVERIFY2(mismatch.empty(), mismatch.c_str());
    QVERIFY(reporter.messages.empty());
  }
};

int main(int argc, char** argv) {
  LeaveWithoutAudioTeardown(RunAudioTest<QCoreApplication, PlaybackSeekTest>(argc, argv));
}
#include "PlaybackSeekTest.moc"
