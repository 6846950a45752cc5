// The sound view drawn offscreen for synthetic signals and checked by pixels, its fast reads,
// pyramid and columns against a plain scan, its texts, and its cursor following the device
// double without drawing the picture again.
#include <QImage>
#include <QProcess>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <random>

#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "audio/WrapRecord.h"
#include "dialogs/EffectDlg.h"
#include "dialogs/GlobalWaves.h"
#include "effects/RenderStep.h"
#include "effects/Surround.h"
#include "effects/WideSpace.h"
#include "platform/MessageBox.h"
#include "render/RenderThreads.h"
#include "soundview/CorrelationMeter.h"
#include "soundview/GoniometerView.h"
#include "soundview/SoundViewWindow.h"
#include "soundview/StereoImage.h"
#include "soundview/WaveFacts.h"
#include "soundview/WaveformView.h"

namespace {

enum class Shape { LeftOnly, Identical, Opposite };

constexpr uint32_t kRate = 8000;
constexpr uint32_t kFrames = 8000;
constexpr int kAmplitude = 30000;

// Not a divisor of the rate, so that the samples pass through every phase: each pixel column
// holds whole cycles and the goniometer draws lines, not dots.
int32_t Sine(uint32_t frame) {
  return static_cast<int32_t>(kAmplitude * std::sin(2 * M_PI * 1013.0 * frame / kRate));
}

void FillStereo(CWaveBuffer& wave, uint32_t frames, Shape shape) {
  wave.SetFormat(2, kRate, 16);
  wave.ResizeFrames(frames);
  for (uint32_t frame = 0; frame < frames; ++frame) {
    const int32_t value = Sine(frame);
    wave.PutSample(frame, value, 1);
    const int32_t right = shape == Shape::LeftOnly ? 0 : shape == Shape::Identical ? value : -value;
    wave.PutSample(frame, right, 2);
  }
}

int Distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

bool Near(QColor a, QColor b) { return Distance(a, b) < 60; }

// Closer to the trace colour than to the background and the grid lines.
bool IsTrace(QColor seen, const QWidget& widget) {
  const int trace = Distance(seen, widget.palette().color(QPalette::Highlight));
  return trace < Distance(seen, widget.palette().color(QPalette::Base)) &&
         trace < Distance(seen, widget.palette().color(QPalette::Mid));
}

// How many pixels of the column x, inside rows [top, bottom), have the colour.
int CountInColumn(const QImage& image, int x, int top, int bottom, QColor color) {
  int count = 0;
  for (int y = top; y < bottom; ++y) count += Near(image.pixelColor(x, y), color) ? 1 : 0;
  return count;
}

QImage Picture(QWidget* widget) { return widget->grab().toImage(); }

}  // namespace

class SoundViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { SetUpGuiTests(); }

  void theViewDrawsTheStereoImage_data() {
    QTest::addColumn<int>("shape");
    QTest::newRow("sine in the left channel only") << int(Shape::LeftOnly);
    QTest::newRow("identical channels") << int(Shape::Identical);
    QTest::newRow("opposite channels") << int(Shape::Opposite);
  }

  // The left waveform is full and the right flat (or full); the goniometer's points lie on
  // the left diagonal, the vertical or the horizontal; the correlation is none, +1 or -1.
  void theViewDrawsTheStereoImage() {
    QFETCH(int, shape);
    CWaveBuffer source;
    CWaveBuffer result;
    FillStereo(source, kFrames, Shape(shape));
    FillStereo(result, kFrames, Shape(shape));
    SoundViewWindow view(nullptr);
    view.ShowSource(source, {});
    view.ShowResult(result, std::nullopt);
    view.resize(800, 460);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QColor trace = view.palette().color(QPalette::Highlight);
    WaveformView* wave = view.ResultView();
    const QImage waves = Picture(wave);
    const QRect plot = wave->PlotRect();
    const int rowHeight = (plot.height() - 3) / 2;
    const int x = plot.left() + plot.width() / 2;
    const int left = CountInColumn(waves, x, plot.top(), plot.top() + rowHeight, trace);
    const int right =
        CountInColumn(waves, x, plot.top() + rowHeight + 3, plot.top() + 2 * rowHeight + 3, trace);
    QVERIFY2(left > rowHeight * 2 / 3, qPrintable(QString::number(left)));
    if (Shape(shape) == Shape::LeftOnly) {
      QVERIFY2(right <= 1, qPrintable(QString::number(right)));
    } else {
      QVERIFY2(right > rowHeight * 2 / 3, qPrintable(QString::number(right)));
    }

    GoniometerView* goniometer = view.Goniometer();
    const QImage points = Picture(goniometer);
    struct Probe {
      int column;
      int row;
    };
    // Cells of a 128-cell grid where a side at 16384 falls: (R - L) / 2 across, (L + R) / 2
    // up. Left only runs up-left, identical straight up, opposite across.
    const std::vector<Probe> lit =
        shape == int(Shape::LeftOnly)    ? std::vector<Probe>{{48, 48}, {79, 79}}
        : shape == int(Shape::Identical) ? std::vector<Probe>{{64, 31}, {64, 95}}
                                         : std::vector<Probe>{{32, 63}, {96, 63}};
    const std::vector<Probe> dark =
        shape == int(Shape::LeftOnly)    ? std::vector<Probe>{{79, 48}, {48, 79}}
        : shape == int(Shape::Identical) ? std::vector<Probe>{{32, 63}, {96, 63}}
                                         : std::vector<Probe>{{64, 31}, {64, 95}};
    for (const Probe& probe : lit) {
      QVERIFY2(IsTrace(points.pixelColor(goniometer->CellCenter(probe.column, probe.row)), view),
               qPrintable(QString("cell %1,%2 is empty").arg(probe.column).arg(probe.row)));
    }
    for (const Probe& probe : dark) {
      QVERIFY2(!IsTrace(points.pixelColor(goniometer->CellCenter(probe.column, probe.row)), view),
               qPrintable(QString("cell %1,%2 is lit").arg(probe.column).arg(probe.row)));
    }

    const std::optional<double> correlation = view.Correlation()->Correlation();
    if (Shape(shape) == Shape::LeftOnly) {
      QVERIFY(!correlation.has_value());
    } else {
      QVERIFY(correlation.has_value());
      QCOMPARE(*correlation, Shape(shape) == Shape::Identical ? 1.0 : -1.0);
      const QImage meter = Picture(view.Correlation());
      const QRect track = view.Correlation()->TrackRect();
      const int end = view.Correlation()->ColumnOf(*correlation * 0.9);
      QVERIFY(Near(meter.pixelColor(end, track.center().y()),
                   CorrelationMeter::BarColor(*correlation)));
    }
  }

  // A known wrap is marked in its column and counted; a column far from it is not marked;
  // the echo tail after the source's end is shaded.
  void wrapsAndTheTailAreMarked() {
    CWaveBuffer source;
    CWaveBuffer result;
    FillStereo(source, kFrames, Shape::Identical);
    // A silent result, so that its background shows everywhere above the middle line.
    result.SetFormat(2, kRate, 16);
    result.ResizeFrames(2 * kFrames);
    const uint32_t wrapAt = 3 * kFrames / 4;
    SoundViewWindow view(nullptr);
    view.ShowSource(source, {});
    view.ShowResult(result, WrapMarks{1, {wrapAt}});
    view.resize(800, 460);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QVERIFY(view.WrapText().contains("1"));

    WaveformView* wave = view.ResultView();
    const QImage picture = Picture(wave);
    const QRect plot = wave->PlotRect();
    const QRect strip = wave->WrapStripRect();
    QVERIFY(strip.top() > plot.bottom());
    const int column = wave->ColumnOf(wrapAt);
    // Marked in the strip under the wave, which itself stays as drawn.
    const auto redIn = [&](int x, const QRect& band) {
      int count = 0;
      for (int y = band.top(); y <= band.bottom(); ++y) {
        count += Distance(picture.pixelColor(x, y), WaveformView::WrapColor()) < 120 ? 1 : 0;
      }
      return count;
    };
    QCOMPARE(redIn(column, strip), strip.height());
    QCOMPARE(redIn(column, plot), 0);
    QCOMPARE(redIn(wave->ColumnOf(wrapAt / 3), strip), 0);

    const QColor base = view.palette().color(QPalette::Base);
    const QPoint inSource(wave->ColumnOf(kFrames / 2), plot.top() + 3);
    const QPoint inTail(wave->ColumnOf(kFrames * 7 / 4), plot.top() + 3);
    QCOMPARE(picture.pixelColor(inSource), base);
    QVERIFY(picture.pixelColor(inTail) != base);

    // A float result keeps values beyond full scale; the count names them so.
    QCOMPARE(view.WrapText(), QString("折り返したサンプル: 1"));
    CWaveBuffer floatResult;
    floatResult.SetFormat(2, kRate, 32, SampleKind::kFloat);
    floatResult.ResizeFrames(kFrames);
    view.ShowResult(floatResult, WrapMarks{2, {}});
    QCOMPARE(view.WrapText(), QString("フルスケールを超えたサンプル: 2"));
  }

  // A Build's wrap record reaches the view: its total, and a mark for each block that wrapped.
  void aBuildShowsWhereItWrapped() {
    WrapRecord record;
    record.Cover(0, 5 * WrapRecord::kBlockFrames);
    record.Add(WrapRecord::kBlockFrames + 7, 3);
    record.Add(3 * WrapRecord::kBlockFrames, 1);
    const WrapMarks marks = WrapMarksOf(record);
    QCOMPARE(marks.count, uint64_t{4});
    QCOMPARE(marks.frames,
             (std::vector<uint32_t>{WrapRecord::kBlockFrames, 3 * WrapRecord::kBlockFrames}));

    QTemporaryDir folder;
    RecordedMessages messages;
    MessageBoxReporter reporter;
    QVERIFY(LoadTestSource(folder.filePath("loud.wav"), 2, 8000, 16, 8000));
    QVERIFY(PrepareFreshResult());
    InstallFakeWaveOut();
    CEffectDlg dialog(kSurroundEffect);
    // Each Build shows its own count, not the one before it, a Build beside the playing result
    // too: at input level 200 the sums wrap, at 0 nothing does.
    const struct {
      int inputLevel;
      bool playing;
    } builds[] = {{200, false}, {0, false}, {0, true}, {200, true}, {0, true}};
    RunModal(dialog, [&] {
      for (const auto& build : builds) {
        if (build.playing && !g_resultPlayer.IsPlaying()) Click(dialog, kPlayButton);
        dialog.DlgItem<QSlider>(1049)->setValue(build.inputLevel);
        Click(dialog, kBuildButton);
        QCOMPARE(g_resultPlayer.IsPlaying(), build.playing);
        CWaveBuffer result;
        WrapRecord wraps;
        RenderContext context{reporter};
        QVERIFY(PrepareResult(g_sourceWave, result, reporter));
        QVERIFY(RunRenderStep(kSurroundEffect, g_sourceWave, result, wraps, dialog.ReadControls(),
                              context));
        QCOMPARE(wraps.Total() > 0, build.inputLevel > 0);
        QCOMPARE(dialog.SoundViewNow().WrapText(),
                 QString("折り返したサンプル: %1").arg(wraps.Total()));
      }
      Click(dialog, kStopButton);
    });
  }

  // Every range against a plain scan, across the levels of a wave long enough for three.
  void thePyramidAgreesWithAPlainScan() {
    CWaveBuffer wave;
    wave.SetFormat(2, 44100, 8);
    const uint32_t frames = 700'001;
    wave.ResizeFrames(frames);
    std::mt19937 random(7);
    for (uint32_t frame = 0; frame < frames; ++frame) {
      wave.PutSample(frame, static_cast<int32_t>(random() % 65536) - 32768, 3);
    }
    const SampleFrames samples = SampleFrames::Of(wave.Format(), wave.Data(), wave.ByteLength());
    WaveSummary summary;
    summary.Build(samples);
    QVERIFY(summary.MemoryBytes() * 100 < wave.ByteLength());
    const std::vector<std::pair<uint32_t, uint32_t>> fixed = {
        {0, frames},         {0, 1}, {511, 513}, {512, 1024}, {8191, 8193 + 512 * 16},
        {frames - 3, frames}};
    std::vector<std::pair<uint32_t, uint32_t>> ranges = fixed;
    for (int i = 0; i < 200; ++i) {
      const uint32_t a = random() % frames;
      const uint32_t b = random() % frames;
      ranges.emplace_back(std::min(a, b), std::max(a, b) + 1);
    }
    for (const auto& [first, last] : ranges) {
      for (int channel = 0; channel < 2; ++channel) {
        const SampleRange fast = summary.Range(samples, channel, first, last);
        const SampleRange plain = ScanRange(samples, channel, first, last);
        QVERIFY2(fast.minimum == plain.minimum && fast.maximum == plain.maximum,
                 qPrintable(QString("%1..%2").arg(first).arg(last)));
      }
    }
  }

  // Every format the view reads directly or through the wave, with sides that differ and
  // an envelope that swells, so that a channel taken for the other or a stray block shows.
  void theFastReadsAgreeWithAPlainScan_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("channels");
    QTest::addColumn<uint>("threads");
    QTest::newRow("8-bit stereo") << 8 << 2 << 0u;
    QTest::newRow("8-bit mono") << 8 << 1 << 0u;
    QTest::newRow("16-bit stereo") << 16 << 2 << 0u;
    QTest::newRow("16-bit stereo, one thread") << 16 << 2 << 1u;
    QTest::newRow("16-bit mono") << 16 << 1 << 0u;
    QTest::newRow("24-bit stereo") << 24 << 2 << 0u;
  }

  void theFastReadsAgreeWithAPlainScan() {
    QFETCH(int, bits);
    QFETCH(int, channels);
    QFETCH(uint, threads);
    CWaveBuffer wave;
    wave.SetFormat(channels, 44100, bits);
    const uint32_t frames = 2'400'007;
    wave.ResizeFrames(frames);
    const int32_t scale = bits <= 16 ? 1 : 256;
    std::mt19937 random(11);
    for (uint32_t frame = 0; frame < frames; ++frame) {
      const int32_t envelope = 200 + static_cast<int32_t>(frame / 977 % 128) * 250;
      const auto noise = [&] { return static_cast<int32_t>(random() % (2 * envelope)) - envelope; };
      wave.PutSample(frame, noise() * scale, 1);
      if (channels == 2) wave.PutSample(frame, (noise() / 3 + 1000) * scale, 2);
    }
    const SampleFrames samples = SampleFrames::Of(wave);
    SetRenderThreads(threads);
    WaveSummary summary;
    summary.Build(samples);
    SetRenderThreads(0);

    std::vector<std::pair<uint32_t, uint32_t>> stretches = {{0, 1}, {0, 31}, {5, 77}, {0, frames}};
    for (int i = 0; i < 100; ++i) {
      const uint32_t first = random() % frames;
      stretches.emplace_back(first, std::min<uint32_t>(frames, first + 1 + random() % 40000));
    }
    for (const auto& [first, last] : stretches) {
      const ChannelRanges fast = FrameExtremes(samples, first, last);
      for (int channel = 0; channel < 2; ++channel) {
        const SampleRange plain = ScanRange(samples, channel, first, last);
        const SampleRange pyramid = summary.Range(samples, channel, first, last);
        const QString where = QString("channel %1, %2..%3").arg(channel).arg(first).arg(last);
        QVERIFY2(fast[channel].minimum == plain.minimum && fast[channel].maximum == plain.maximum,
                 qPrintable(where));
        QVERIFY2(pyramid.minimum == plain.minimum && pyramid.maximum == plain.maximum,
                 qPrintable(where));
      }
    }
  }

  // Each column's extremes, over the whole wave or a stretch of it as a zoomed view asks:
  // exact for narrow columns; for wide ones they hold the column's frames but a quarter column
  // at either edge, and nothing beyond a quarter column outside; past the wave's end, none.
  void theColumnsHoldTheirOwnFrames_data() {
    QTest::addColumn<uint>("frames");
    QTest::addColumn<int>("columns");
    // The stretch shown; none for the whole wave.
    QTest::addColumn<uint>("first");
    QTest::addColumn<uint>("shown");
    QTest::newRow("fewer frames than columns") << 300u << 560 << 0u << 0u;
    QTest::newRow("under two blocks a column") << 500'000u << 1120 << 0u << 0u;
    QTest::newRow("level 0") << 1'200'000u << 1120 << 0u << 0u;
    QTest::newRow("level 0, the last block partial") << 3'000'017u << 560 << 0u << 0u;
    QTest::newRow("level 1, with a tail below it") << 9'002'396u << 450 << 0u << 0u;
    QTest::newRow("level 2") << 9'000'000u << 34 << 0u << 0u;
    QTest::newRow("zoomed to fewer frames than columns") << 3'000'017u << 560 << 123'457u << 300u;
    QTest::newRow("zoomed, under two blocks a column") << 3'000'017u << 560 << 1'001u << 500'000u;
    QTest::newRow("zoomed, level 1 inside") << 9'002'396u << 450 << 2'000'003u << 5'000'000u;
    QTest::newRow("zoomed, level 0 over the tail") << 9'002'396u << 300 << 8'000'000u << 1'002'396u;
    QTest::newRow("zoomed past the end") << 3'000'017u << 500 << 2'500'000u << 1'000'000u;
  }

  void theColumnsHoldTheirOwnFrames() {
    QFETCH(uint, frames);
    QFETCH(int, columns);
    QFETCH(uint, first);
    QFETCH(uint, shown);
    const bool whole = shown == 0;
    const uint64_t start = first;
    const uint64_t end = whole ? frames : uint64_t{first} + shown;
    CWaveBuffer wave;
    wave.SetFormat(2, 44100, 16);
    wave.ResizeFrames(frames);
    std::mt19937 random(5);
    // Loud bursts between quiet stretches: a burst drawn in the wrong column shows.
    for (uint32_t frame = 0; frame < frames; ++frame) {
      const bool burst = frame / 1500 % 7 == 3;
      const int32_t level = burst ? 30000 : 300;
      wave.PutSample(frame, static_cast<int32_t>(random() % (2 * level)) - level, 1);
      wave.PutSample(frame, burst ? -level : level / 2, 2);
    }
    // The first and the last frame belong to the first and the last column, at any level.
    wave.PutSample(0, -32768, 1);
    wave.PutSample(frames - 1, 32767, 1);
    const SampleFrames samples = SampleFrames::Of(wave);
    WaveSummary summary;
    summary.Build(samples);
    const std::vector<SampleRange> ranges =
        whole ? summary.Columns(samples, columns) : summary.Columns(samples, start, end, columns);
    QCOMPARE(ranges.size(), static_cast<size_t>(columns) * 2);
    if (whole) {
      QCOMPARE(ranges.front().minimum, -32768);
      QCOMPARE(ranges[static_cast<size_t>(columns - 1) * 2].maximum, 32767);
    }
    const uint64_t columnFrames = (end - start) / columns;
    const bool exact = columnFrames < 2 * WaveSummary::kBlockFrames;
    const uint64_t slack = exact ? 0 : columnFrames / 4;
    for (int column = 0; column < columns; ++column) {
      const uint64_t from = start + (end - start) * column / columns;
      const uint64_t to = std::max(start + (end - start) * (column + 1) / columns, from + 1);
      for (int channel = 0; channel < 2; ++channel) {
        const SampleRange seen = ranges[static_cast<size_t>(column) * 2 + channel];
        const QString where = QString("column %1, channel %2").arg(column).arg(channel);
        if (from >= frames) {
          QVERIFY2(seen.Empty(), qPrintable(where));
          continue;
        }
        const auto scan = [&](uint64_t a, uint64_t b) {
          return ScanRange(samples, channel, static_cast<uint32_t>(std::min<uint64_t>(a, frames)),
                           static_cast<uint32_t>(std::min<uint64_t>(b, frames)));
        };
        const SampleRange inner = scan(from + slack, to > 2 * slack ? to - slack : 0);
        const SampleRange outer = scan(from > slack ? from - slack : 0, to + slack);
        if (exact) {
          QVERIFY2(seen.minimum == inner.minimum && seen.maximum == inner.maximum,
                   qPrintable(where));
          continue;
        }
        QVERIFY2(seen.minimum >= outer.minimum && seen.maximum <= outer.maximum, qPrintable(where));
        if (!inner.Empty()) {
          QVERIFY2(seen.minimum <= inner.minimum && seen.maximum >= inner.maximum,
                   qPrintable(where));
        }
      }
    }
  }

  // Over a long result the picture comes from a bounded sample, and still shows identical
  // sides as one vertical line with correlation +1, opposite ones as -1.
  void aLongResultsImageIsSampled_data() {
    QTest::addColumn<int>("shape");
    QTest::newRow("identical channels") << int(Shape::Identical);
    QTest::newRow("opposite channels") << int(Shape::Opposite);
  }

  void aLongResultsImageIsSampled() {
    QFETCH(int, shape);
    CWaveBuffer wave;
    FillStereo(wave, 5'000'000, Shape(shape));
    // Silent for most of its length: only a sample that spans the whole of it sees the sound.
    std::fill(wave.Data(), wave.Data() + wave.ByteLength() * 3 / 5, uint8_t{0});
    const StereoImage image = StereoImage::Of(SampleFrames::Of(wave));
    QCOMPARE(image.Frames(), uint64_t{StereoImage::kRuns} * StereoImage::kRunFrames);
    QVERIFY(image.Correlation().has_value());
    QCOMPARE(*image.Correlation(), Shape(shape) == Shape::Identical ? 1.0 : -1.0);
    uint64_t offLine = 0;
    for (int row = 0; row < StereoImage::kGrid; ++row) {
      for (int column = 0; column < StereoImage::kGrid; ++column) {
        const bool onLine = Shape(shape) == Shape::Identical ? column == StereoImage::kGrid / 2
                                                             : row == StereoImage::kGrid / 2 - 1 ||
                                                                   row == StereoImage::kGrid / 2;
        if (!onLine) offLine += image.Density(column, row);
      }
    }
    QCOMPARE(offLine, uint64_t{0});
    const int top = Shape(shape) == Shape::Identical ? image.Density(64, 8) : image.Density(8, 63);
    QVERIFY(top > 0);
  }

  // The cursor's steps while playing repaint the kept picture; only a new result or a new
  // size draws it again.
  void theCursorDoesNotRedrawThePicture() {
    CWaveBuffer source;
    CWaveBuffer result;
    FillStereo(source, kFrames, Shape::LeftOnly);
    FillStereo(result, kFrames, Shape::LeftOnly);
    SoundViewWindow view(nullptr);
    view.ShowSource(source, {});
    view.ShowResult(result, std::nullopt);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    WaveformView* wave = view.ResultView();
    wave->repaint();
    const uint64_t drawn = wave->PictureDraws();
    int64_t heard = 0;
    view.FollowPlayback([&heard] { return heard; });
    for (heard = 0; heard < kFrames; heard += kFrames / 25) {
      view.FollowNow();
      wave->repaint();
    }
    QCOMPARE(wave->Cursor(), std::optional<uint32_t>(heard - kFrames / 25));
    QCOMPARE(wave->PictureDraws(), drawn);
    view.StopFollowing();
    view.resize(view.width() + 40, view.height());
    wave->repaint();
    QCOMPARE(wave->PictureDraws(), drawn + 1);
    view.ShowResult(result, std::nullopt);
    wave->repaint();
    QCOMPARE(wave->PictureDraws(), drawn + 2);
  }

  // Wider and float waves are drawn on the same 16-bit scale as the others.
  void everyWidthIsReadOnTheSameScale_data() {
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("isFloat");
    QTest::newRow("8-bit") << 8 << false;
    QTest::newRow("16-bit") << 16 << false;
    QTest::newRow("24-bit") << 24 << false;
    QTest::newRow("32-bit") << 32 << false;
    QTest::newRow("32-bit float") << 32 << true;
  }

  void everyWidthIsReadOnTheSameScale() {
    QFETCH(int, bits);
    QFETCH(bool, isFloat);
    CWaveBuffer wave;
    wave.SetFormat(2, kRate, bits, isFloat ? SampleKind::kFloat : SampleKind::kInteger);
    wave.ResizeFrames(4);
    const int32_t quarter = bits <= 16 ? 8192 : 8192 * 256;
    wave.PutSample(1, quarter, 1);
    wave.PutSample(2, -quarter, 2);
    const SampleFrames frames = SampleFrames::Of(wave);
    QCOMPARE(frames.frames, 4u);
    const SampleRange left = ScanRange(frames, 0, 0, 4);
    const SampleRange right = ScanRange(frames, 1, 0, 4);
    QCOMPARE(left.maximum, 8192);
    QCOMPARE(left.minimum, 0);
    QCOMPARE(right.minimum, -8192);
    QCOMPARE(right.maximum, 0);
  }

  // A 32-bit float stereo result of more than 4 GiB keeps all its frames in the view.
  void aResultPastFourGibibytesKeepsItsFrames() {
    const WaveFormat format{kWaveFormatFloat, 2, 44100, 44100 * 8, 8, 32};
    const uint8_t byte = 0;
    const uint64_t byteLength = (uint64_t{5} << 30) + 8 * 3;
    QCOMPARE(uint64_t{SampleFrames::Of(format, &byte, byteLength).frames}, byteLength / 8);
  }

  // A float source's facts say how many of its samples reading limited, and only where some
  // were.
  void theSourceFactsSayWhatReadingLimited_data() {
    QTest::addColumn<QList<int>>("samples");
    QTest::addColumn<QString>("limited");
    const int fullScale = 8'388'608;
    QTest::newRow("within full scale") << QList<int>{fullScale, -fullScale, 0, 1000} << QString();
    QTest::newRow("beyond it") << QList<int>{fullScale + 1, -fullScale - 1, 2 * fullScale, 5}
                               << QString("   フルスケールを超えて制限したサンプル: 3");
  }

  void theSourceFactsSayWhatReadingLimited() {
    QFETCH(QList<int>, samples);
    QFETCH(QString, limited);
    QTemporaryDir folder;
    const QString path = folder.filePath("float.wav");
    WriteFloatTestWave(path, samples);
    QVERIFY(LoadSourceWave(path.toStdString()).Loaded());
    SoundViewWindow view(nullptr);
    view.ShowSource(g_sourceWave, g_loadedSource);
    QCOMPARE(view.SourceFacts(),
             QString("長さ 0:00:00.000   8000 Hz  32 ビット  ステレオ") + limited);
  }

  // A source of another format than WAV names it, as libsndfile does; a WAV source does not.
  void theSourceFactsNameAFormatOtherThanWave() {
    QTemporaryDir folder;
    const QString wav = folder.filePath("voice.wav");
    const QString flac = folder.filePath("voice.flac");
    WriteTestWave(wav, 2, 8000, 16, 8000);
    QProcess sox;
    sox.start("sox", {wav, flac});
    QVERIFY(sox.waitForFinished(30000) && sox.exitCode() == 0);
    const QString facts = "長さ 0:00:01.000   8000 Hz  16 ビット  ステレオ";
    for (const auto& [path, named] :
         {std::pair{wav, QString()},
          std::pair{flac, QString("   FLAC (Free Lossless Audio Codec), Signed 16 bit PCM")}}) {
      QVERIFY(LoadSourceWave(path.toStdString()).Loaded());
      SoundViewWindow view(nullptr);
      view.ShowSource(g_sourceWave, g_loadedSource);
      QCOMPARE(view.SourceFacts(), facts + named);
    }
  }

  void theTextsSayLengthAndFormat_data() {
    QTest::addColumn<qulonglong>("frames");
    QTest::addColumn<uint>("rate");
    QTest::addColumn<QString>("duration");
    QTest::newRow("one second") << 44100ull << 44100u << "0:00:01.000";
    QTest::newRow("milliseconds truncate") << 44099ull << 44100u << "0:00:00.999";
    QTest::newRow("an hour and a bit") << 3601ull * 8000 + 4 << 8000u << "1:00:01.000";
    QTest::newRow("empty") << 0ull << 22050u << "0:00:00.000";
  }

  void theTextsSayLengthAndFormat() {
    QFETCH(qulonglong, frames);
    QFETCH(uint, rate);
    QFETCH(QString, duration);
    QCOMPARE(DurationText(frames, rate), duration);
    WaveFormat format{kWaveFormatPcm, 1, rate, rate, 1, 8};
    QCOMPARE(FormatText(format), QString("%1 Hz  8 ビット  モノラル").arg(rate));
  }

  // Closed by the user, the view stays closed through later Builds and dialogs until the
  // window menu's entry or its shortcut opens it again, where the user left it.
  void aClosedViewStaysClosedUntilAskedFor() {
    QTemporaryDir folder;
    RecordedMessages messages;
    QVERIFY(LoadTestSource(folder.filePath("closed.wav"), 1, 8000, 8, 800));
    QVERIFY(PrepareFreshResult());
    QRect placed;
    {
      CEffectDlg dialog(kWideSpaceEffect);
      RunModal(dialog, [&] {
        Click(dialog, kBuildButton);
        SoundViewWindow* view = &dialog.SoundViewNow();
        QVERIFY(view->isVisible());
        view->setGeometry(QRect(view->geometry().topLeft() + QPoint(40, 30), QSize(500, 320)));
        placed = view->geometry();
        view->close();
        Click(dialog, kBuildButton);
        QVERIFY(!view->isVisible());
      });
    }
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      SoundViewWindow* view = &dialog.SoundViewNow();
      QVERIFY(!view->isVisible());
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
      QTRY_VERIFY(view->isVisible());
      QCOMPARE(view->geometry(), placed);
    });
  }

  // The cursor shows what the device reports, at several moments; after Stop it rests.
  void theCursorFollowsTheDevice() {
    QTemporaryDir folder;
    RecordedMessages messages;
    QVERIFY(LoadTestSource(folder.filePath("cursor.wav"), 2, 11025, 16, 11025));
    QVERIFY(PrepareFreshResult());
    InstallFakeWaveOut();
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      SoundViewWindow* view = &dialog.SoundViewNow();
      QVERIFY(!view->isVisible());
      QVERIFY(view->SourceFacts().contains("0:00:01.000"));
      Click(dialog, kBuildButton);
      QVERIFY(view->isVisible());
      QVERIFY(view->ResultFacts().contains("0:00:01.000"));
      Click(dialog, kPlayButton);
      QVERIFY(view->Following());
      for (const int64_t heard : {0, 1, 5000, 11024, 11025}) {
        FakeDevice().heardFrames = heard;
        QTRY_COMPARE(view->ResultView()->Cursor(), std::optional<uint32_t>(heard));
      }
      FakeDevice().heardFrames = 300;
      QTRY_COMPARE(view->ResultView()->Cursor(), std::optional<uint32_t>(300));
      Click(dialog, kStopButton);
      QVERIFY(!view->Following());
      FakeDevice().heardFrames = 9000;
      view->FollowNow();
      QCoreApplication::processEvents();
      QCOMPARE(view->ResultView()->Cursor(), std::optional<uint32_t>(300));
    });
  }

  // A click in the view while the result plays goes on from the frame clicked; stopped, it
  // only rests the cursor there.
  void aClickInTheViewPlaysFromThere() {
    QTemporaryDir folder;
    RecordedMessages messages;
    QVERIFY(LoadTestSource(folder.filePath("seek.wav"), 2, 11025, 16, 11025));
    QVERIFY(PrepareFreshResult());
    FakeDeviceState& device = InstallFakeWaveOut();
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      SoundViewWindow* view = &dialog.SoundViewNow();
      QVERIFY(QTest::qWaitForWindowExposed(view));
      WaveformView* row = view->ResultView();
      const QRect plot = row->PlotRect();
      const QPoint at(plot.left() + plot.width() * 2 / 3, plot.center().y());
      const auto frame = static_cast<uint32_t>(row->FrameAt(at.x()));
      QVERIFY(frame > 0);
      QTest::mouseClick(row, Qt::LeftButton, {}, at);
      QCOMPARE(device.opens, 0);
      QCOMPARE(row->Cursor(), std::optional(frame));
      Click(dialog, kPlayButton);
      QCOMPARE(device.opens, 1);
      QCOMPARE(device.from, uint64_t{0});
      QTest::mouseClick(row, Qt::LeftButton, {}, at);
      QCOMPARE(device.opens, 2);
      QCOMPARE(device.from, uint64_t{frame} * g_resultWave.Format().blockAlign);
      QVERIFY(device.playing);
      QVERIFY(dialog.GetDlgItem(kStopButton)->isEnabled());
      QVERIFY(view->Following());
      Click(dialog, kStopButton);
    });
    QVERIFY(messages.Texts().isEmpty());
  }
};

QTEST_MAIN(SoundViewTest)
#include "SoundViewTest.moc"
