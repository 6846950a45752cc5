// Finding one's way in the sound view: one time scale for both rows, the wheel zooming around
// the pointer down to single frames, scrolling by bar, shift+wheel and keys, a click asking
// for playback there, wrap marks in a strip that a click jumps to, the cursor turning pages,
// and which wave is heard.
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <cmath>

#include "GuiTestSupport.h"
#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "soundview/SoundViewWindow.h"
#include "soundview/TimeScale.h"
#include "soundview/WaveFacts.h"
#include "soundview/WaveformView.h"

namespace {

constexpr uint32_t kRate = 8000;
constexpr uint32_t kSourceFrames = 40'000;
// The result's echo tail makes it the longer wave.
constexpr uint32_t kResultFrames = 2 * kSourceFrames;

// A ramp, so that every frame has a value of its own.
void FillRamp(CWaveBuffer& wave, uint32_t frames) {
  wave.SetFormat(2, kRate, 16);
  wave.ResizeFrames(frames);
  for (uint32_t frame = 0; frame < frames; ++frame) {
    const auto value = static_cast<int32_t>(frame % 2000) * 30 - 30000;
    wave.PutSample(frame, value, 1);
    wave.PutSample(frame, -value, 2);
  }
}

void Wheel(QWidget* widget, QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = {}) {
  QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), angle, Qt::NoButton, modifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(widget, &event);
}

int Distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

// A shown window with a source and a result.
struct Shown {
  CWaveBuffer source;
  CWaveBuffer result;
  SoundViewWindow view{nullptr};

  explicit Shown(std::optional<WrapMarks> wraps = std::nullopt,
                 uint32_t resultFrames = kResultFrames) {
    FillRamp(source, kSourceFrames);
    FillRamp(result, resultFrames);
    view.ShowSource(source, {});
    view.ShowResult(result, std::move(wraps));
    view.resize(800, 460);
    view.show();
  }
};

}  // namespace

class SoundViewNavigationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpGuiTests(); }

  // A moment lies in the same column of both rows, the shorter source ending early; the wheel
  // in either row keeps the frame under the pointer there, down to the fewest frames.
  void theWheelZoomsAroundThePointerOnOneScale() {
    Shown shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    WaveformView* source = shown.view.SourceView();
    WaveformView* result = shown.view.ResultView();
    TimeScale& scale = shown.view.Scale();
    QCOMPARE(scale.Total(), uint64_t{kResultFrames});
    QVERIFY(scale.ShowsAll());
    const QRect plot = result->PlotRect();
    QCOMPARE(source->ColumnOf(kSourceFrames), result->ColumnOf(kSourceFrames));
    QVERIFY(std::abs(source->ColumnOf(kSourceFrames) - plot.center().x()) <= 1);

    for (WaveformView* row : {result, source}) {
      scale.Fit();
      const QPoint at(plot.left() + plot.width() * 3 / 4, plot.center().y());
      const uint64_t under = row->FrameAt(at.x());
      uint64_t before = scale.Shown();
      for (int notch = 0; notch < 60 && scale.Shown() > TimeScale::kFewestFrames; ++notch) {
        Wheel(row, at, QPoint(0, 120));
        QVERIFY(scale.Shown() < before);
        before = scale.Shown();
        const uint64_t perColumn = scale.Shown() / plot.width() + 1;
        const uint64_t now = row->FrameAt(at.x());
        QVERIFY2(now + perColumn >= under && now <= under + perColumn,
                 qPrintable(
                     QString("%1 became %2 at %3 frames").arg(under).arg(now).arg(scale.Shown())));
        QCOMPARE(source->ColumnOf(static_cast<uint32_t>(now)),
                 result->ColumnOf(static_cast<uint32_t>(now)));
      }
      QCOMPARE(scale.Shown(), TimeScale::kFewestFrames);
      for (int notch = 0; notch < 80; ++notch) Wheel(row, at, QPoint(0, -120));
      QVERIFY(scale.ShowsAll());
    }
  }

  // Zoomed to single frames, each frame is a step at its own height: the ramp's frames climb.
  void singleFramesAreSteps() {
    Shown shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    shown.view.Scale().ZoomAround(0, 1000, 0);
    QCOMPARE(shown.view.Scale().Shown(), TimeScale::kFewestFrames);
    WaveformView* row = shown.view.ResultView();
    const QImage picture = row->grab().toImage();
    const QRect plot = row->PlotRect();
    const int rowHeight = (plot.height() - 3) / 2;
    const auto traceTop = [&](uint32_t frame) {
      const int x = (row->ColumnOf(frame) + row->ColumnOf(frame + 1)) / 2;
      for (int y = plot.top(); y < plot.top() + rowHeight; ++y) {
        if (Distance(picture.pixelColor(x, y), row->palette().color(QPalette::Highlight)) < 90)
          return y;
      }
      return -1;
    };
    // 30 a frame on a 32768 scale is under a pixel: frames a few apart differ.
    const int low = traceTop(1000);
    const int high = traceTop(1007);
    QVERIFY2(low > 0 && high > 0 && high <= low, qPrintable(QString("%1 %2").arg(low).arg(high)));
    QVERIFY(row->ColumnOf(1001) - row->ColumnOf(1000) > plot.width() / 10);
  }

  // The scroll bar, shift+wheel and the keys move both rows; the keys zoom and fit.
  void theViewScrollsAndZoomsByKey_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<qlonglong>("first");
    QTest::addColumn<qlonglong>("shown");
    // From a quarter of the result shown, starting at its second quarter.
    constexpr qlonglong quarter = kResultFrames / 4;
    QTest::newRow("+ zooms in around the middle")
        << int(Qt::Key_Plus) << quarter * 5 / 4 << quarter / 2;
    QTest::newRow("= zooms in too") << int(Qt::Key_Equal) << quarter * 5 / 4 << quarter / 2;
    QTest::newRow("- zooms out") << int(Qt::Key_Minus) << quarter / 2 << quarter * 2;
    QTest::newRow("0 shows all") << int(Qt::Key_0) << 0ll << qlonglong{kResultFrames};
    QTest::newRow("right arrow") << int(Qt::Key_Right) << quarter + quarter / 10 << quarter;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << quarter - quarter / 10 << quarter;
    QTest::newRow("page down") << int(Qt::Key_PageDown) << 2 * quarter << quarter;
    QTest::newRow("page up") << int(Qt::Key_PageUp) << 0ll << quarter;
    QTest::newRow("home") << int(Qt::Key_Home) << 0ll << quarter;
    QTest::newRow("end") << int(Qt::Key_End) << 3 * quarter << quarter;
  }

  void theViewScrollsAndZoomsByKey() {
    QFETCH(int, key);
    QFETCH(qlonglong, first);
    QFETCH(qlonglong, shown);
    Shown window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.view));
    TimeScale& scale = window.view.Scale();
    scale.ZoomAround(0.25, kResultFrames / 4, 0);
    QCOMPARE(scale.First(), uint64_t{kResultFrames / 4});
    // Pressed where the user clicked last: the row passes the key on to the window.
    QTest::keyClick(window.view.ResultView(), Qt::Key(key));
    QCOMPARE(qlonglong(scale.First()), first);
    QCOMPARE(qlonglong(scale.Shown()), shown);
    QScrollBar* bar = window.view.ScrollBar();
    QCOMPARE(qlonglong(bar->value()), first);
    QCOMPARE(qlonglong(bar->maximum()), qlonglong{kResultFrames} - shown);
  }

  void theScrollBarAndShiftWheelScroll() {
    Shown window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.view));
    TimeScale& scale = window.view.Scale();
    QVERIFY(!window.view.ScrollBar()->isEnabled());
    scale.ZoomAround(0.1, 0, 0);
    QVERIFY(window.view.ScrollBar()->isEnabled());
    window.view.ScrollBar()->setValue(30'000);
    QCOMPARE(scale.First(), uint64_t{30'000});
    WaveformView* row = window.view.SourceView();
    const uint64_t draws = row->PictureDraws();
    Wheel(row, row->PlotRect().center(), QPoint(0, -120), Qt::ShiftModifier);
    QCOMPARE(scale.First(), uint64_t{30'000 + kResultFrames / 100});
    QCOMPARE(scale.Shown(), uint64_t{kResultFrames / 10});
    // A wheel that turns sideways scrolls as well.
    Wheel(row, row->PlotRect().center(), QPoint(120, 0));
    QCOMPARE(scale.First(), uint64_t{30'000});
    QTRY_VERIFY(row->PictureDraws() > draws);
  }

  // A click in either row asks for playback from the frame under it and rests the cursors
  // there; a click beside the rows asks nothing.
  void aClickAsksToPlayFromThere() {
    Shown window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.view));
    window.view.Scale().ZoomAround(0.5, 10'000, 0);
    QSignalSpy asked(&window.view, &SoundViewWindow::SeekRequested);
    for (WaveformView* row : {window.view.ResultView(), window.view.SourceView()}) {
      const QRect plot = row->PlotRect();
      const QPoint at(plot.left() + plot.width() / 3, plot.center().y());
      QTest::mouseClick(row, Qt::LeftButton, {}, at);
      QCOMPARE(asked.size(), 1);
      const auto frame = asked.takeFirst().at(0).value<uint32_t>();
      QCOMPARE(uint64_t{frame}, row->FrameAt(at.x()));
      QVERIFY(frame > 10'000 && frame < 10'000 + kResultFrames / 2);
      QCOMPARE(window.view.ResultView()->Cursor(), std::optional(frame));
      QCOMPARE(window.view.SourceView()->Cursor(), std::optional(frame));
      QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(2, plot.center().y()));
      QCOMPARE(asked.size(), 0);
    }
  }

  // Every block of a long result wrapped: the wave stays readable (no red over it), the strip
  // under it is red from end to end; a click on a lone mark shows its block and asks for it.
  void wrapMarksStayUnderTheWave() {
    constexpr uint32_t blocks = 2000;
    WrapMarks every{blocks * 3, {}};
    for (uint32_t block = 0; block < blocks; ++block)
      every.frames.push_back(block * WrapRecord::kBlockFrames);
    Shown window(every, blocks * WrapRecord::kBlockFrames);
    QVERIFY(QTest::qWaitForWindowExposed(&window.view));
    WaveformView* row = window.view.ResultView();
    const QImage picture = row->grab().toImage();
    const QRect plot = row->PlotRect();
    const QRect strip = row->WrapStripRect();
    int red = 0;
    int trace = 0;
    for (int x = plot.left(); x <= plot.right(); ++x) {
      for (int y = plot.top(); y <= plot.bottom(); ++y) {
        const QColor seen = picture.pixelColor(x, y);
        red += Distance(seen, WaveformView::WrapColor()) < 120 ? 1 : 0;
        trace += Distance(seen, row->palette().color(QPalette::Highlight)) < 60 ? 1 : 0;
      }
      QVERIFY2(Distance(picture.pixelColor(x, strip.center().y()), WaveformView::WrapColor()) < 60,
               qPrintable(QString("column %1").arg(x)));
    }
    QCOMPARE(red, 0);
    QVERIFY(trace > plot.width() * plot.height() / 4);

    const uint32_t lone = 1234 * WrapRecord::kBlockFrames;
    Shown sparse(WrapMarks{1, {lone}}, blocks * WrapRecord::kBlockFrames);
    QVERIFY(QTest::qWaitForWindowExposed(&sparse.view));
    QSignalSpy asked(&sparse.view, &SoundViewWindow::SeekRequested);
    WaveformView* wave = sparse.view.ResultView();
    const QRect band = wave->WrapStripRect();
    QTest::mouseClick(wave, Qt::LeftButton, {},
                      QPoint(wave->ColumnOf(lone) + 2, band.center().y()));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.takeFirst().at(0).value<uint32_t>(), lone);
    const TimeScale& scale = sparse.view.Scale();
    QVERIFY(scale.First() <= lone);
    QVERIFY(scale.First() + scale.Shown() >= lone + WrapRecord::kBlockFrames);
    QVERIFY(scale.Shown() <= 3 * WrapRecord::kBlockFrames);
    // Far from any mark, the strip takes no click.
    QTest::mouseClick(wave, Qt::LeftButton, {}, QPoint(band.left() + 3, band.center().y()));
    QCOMPARE(asked.size(), 0);
  }

  // Zoomed in while playing, the rows turn a page as the cursor leaves them; scrolled away by
  // the user, they stay.
  void theCursorTurnsPages() {
    Shown window;
    QVERIFY(QTest::qWaitForWindowExposed(&window.view));
    TimeScale& scale = window.view.Scale();
    scale.ZoomAround(0, 0, 0);
    scale.ZoomAround(1000.0 / TimeScale::kFewestFrames, 0, 0);
    QCOMPARE(scale.Shown(), uint64_t{1000});
    int64_t heard = 500;
    window.view.FollowPlayback([&heard] { return heard; });
    heard = 1200;
    window.view.FollowNow();
    QCOMPARE(scale.First(), uint64_t{1200});
    scale.ScrollTo(20'000);
    heard = 2300;
    window.view.FollowNow();
    QCOMPARE(scale.First(), uint64_t{20'000});
    window.view.StopFollowing();
  }

  // Zoomed in anywhere in an hour, the axis keeps ticks a few frames apart and says where
  // they are in minutes and seconds with the decimals their spacing needs.
  void theTimeAxisLabelsEveryZoom_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<double>("step");
    QTest::addColumn<QString>("label");
    QTest::newRow("whole seconds") << 125.0 << 5.0 << QString("2:05");
    QTest::newRow("past an hour") << 3725.0 << 30.0 << QString("1:02:05");
    QTest::newRow("tenths") << 0.5 << 0.1 << QString("0.5");
    QTest::newRow("tenths past a minute") << 75.5 << 0.5 << QString("1:15.5");
    QTest::newRow("hundredths past an hour") << 3725.25 << 0.05 << QString("1:02:05.25");
    QTest::newRow("milliseconds") << 12.345 << 0.001 << QString("12.345");
    QTest::newRow("tens of microseconds") << 1.36054 << 0.00002 << QString("1.36054");
    QTest::newRow("microseconds past a minute") << 61.000005 << 0.000005 << QString("1:01.000005");
  }

  void theTimeAxisLabelsEveryZoom() {
    QFETCH(double, seconds);
    QFETCH(double, step);
    QFETCH(QString, label);
    QCOMPARE(TimeLabel(seconds, step), label);
    // The fewest frames of a fast rate over a wide row still get a tick or two.
    const double secondsPerPixel = TimeScale::kFewestFrames / 192000.0 / 1600;
    QVERIFY(TickStep(secondsPerPixel, 80) * 192000 < TimeScale::kFewestFrames);
  }

  // The view says which wave is heard, in either language.
  void theViewSaysWhichWaveIsHeard_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("result");
    QTest::newRow("Japanese") << int(Language::Japanese) << QString("聴いている音: 元の音")
                              << QString("聴いている音: 結果");
    QTest::newRow("English") << int(Language::English) << QString("Heard: the source")
                             << QString("Heard: the result");
  }

  void theViewSaysWhichWaveIsHeard() {
    QFETCH(int, language);
    QFETCH(QString, source);
    QFETCH(QString, result);
    SpeakLanguage(Language(language));
    Shown window;
    QCOMPARE(window.view.Heard(), HeardWave::kResult);
    QCOMPARE(window.view.HeardText(), result);
    window.view.ShowHeard(HeardWave::kSource);
    QCOMPARE(window.view.HeardText(), source);
    window.view.ShowHeard(HeardWave::kResult);
    QCOMPARE(window.view.HeardText(), result);
    SpeakLanguage(Language::Japanese);
  }
};

QTEST_MAIN(SoundViewNavigationTest)
#include "SoundViewNavigationTest.moc"
