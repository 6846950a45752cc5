// The 3D movement dialog's charts under the mouse: presses and drags store the points that
// the chart formulas give for those pixels, in both charts at once, the charts repaint where
// they changed, and Build renders with the points drawn.
#include <QImage>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>

#include "GuiTestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WrapRecord.h"
#include "dialogs/GlobalWaves.h"
#include "dialogs/ImageMoveDlg.h"
#include "effects/ImageMove.h"
#include "effects/RenderStep.h"
#include "platform/MessageBox.h"

namespace {

// Draws on the 3D movement dialog with mouse events and compares the stored points with a separate
// model of the charts. ChartModel converts pixels to an index and a value and fills the line
// between two mouse positions; Charts passes each stroke to both models, and the free Drag
// function sends the same path to the dialog. The source is loaded once, and init prepares a new
// result wave before each case. Further cases compare a build with a reference render and check
// colours and repainted regions. Each chart holds this many points.
constexpr int kPoints = 255;

// One chart as the formulas describe it, for pixel positions in a frame's rectangle.
struct ChartModel {
  QRect frame;
  int minimum;
  int maximum;
  // When true, the index runs down the frame and the value from left to right; otherwise the index
  // runs from left to right and the value upwards.
  bool vertical;
  std::vector<int32_t> points;

  int Index(QPoint p) const {
    const double perPixel =
        vertical ? double(kPoints) / frame.height() : double(kPoints) / frame.width();
    // With a height of 170 each pixel is 1.5 points, so 40 pixels down is index 60. Truncation
    // goes towards zero, so a fraction just outside the frame, such as -0.5, still counts as index
    // 0.
    return static_cast<int>(
        std::trunc((vertical ? p.y() - frame.top() : p.x() - frame.left()) * perPixel));
  }
  int Value(QPoint p) const {
    const int range = maximum - minimum;
    if (vertical) {
      // For -90 to 90 over a width of 120, each pixel is 1.5, so 30 pixels in gives -90 + 45 =
      // -45.
      return minimum +
             static_cast<int>(std::trunc((p.x() - frame.left()) * (double(range) / frame.width())));
    }
    // One past the last pixel row, so that row lies one pixel's step above the minimum: 2 when a
    // range of 180 covers 90 pixels.
    const int bottom = frame.top() + frame.height();
    return minimum +
           static_cast<int>(std::trunc((bottom - p.y()) * (double(range) / frame.height())));
  }
  void Store(int index, int value) {
    // Points off the chart are dropped, not clamped, so a stroke that leaves the frame keeps the
    // old values there.
    if (index >= 0 && index < kPoints && value >= minimum && value <= maximum)
      points[index] = value;
  }
  void Stroke(QPoint from, QPoint to) {
    int i1 = Index(from), v1 = Value(from), i2 = Index(to), v2 = Value(to);
    // Only the end point counts here, and the division by i2 - i1 below is never reached with
    // zero.
    if (i1 == i2) {
      Store(i2, v2);
      return;
    }
    // The loop counts upwards, so a stroke towards lower indexes is turned round, each value
    // staying with its index.
    if (i1 > i2) {
      std::swap(i1, i2);
      std::swap(v1, v2);
    }
    for (int i = i1; i <= i2; ++i) {
      // Interpolates between the ends, truncating towards zero: from index 10, value 0 to index
      // 13, value 10 it stores 0, 3, 6 and 10.
      Store(i, v1 + static_cast<int>(std::trunc((double(i - i1) / (i2 - i1)) * (v2 - v1))));
    }
  }
};

// The two models, strokes applied to both as the dialog forwards them.
struct Charts {
  ChartModel leftRight;
  ChartModel frontBack;

  // The frames are read from the controls as they are laid out now. The fills, 0 and 180, are the
  // values the charts are expected to open with, and points no stroke reaches are compared against
  // them.
  explicit Charts(const CDialog& dialog)
      : leftRight{dialog.GetDlgItem(1019)->geometry(), -90, 90, true,
                  std::vector<int32_t>(kPoints, 0)},
        frontBack{dialog.GetDlgItem(1020)->geometry(), 0, 180, false,
                  std::vector<int32_t>(kPoints, 180)} {}

  void Drag(const std::vector<QPoint>& path) {
    for (ChartModel* chart : {&leftRight, &frontBack}) {
      // The press is a stroke from a point to itself, so a path of one point stores at most one
      // value in each chart.
      chart->Stroke(path.front(), path.front());
      for (size_t i = 1; i < path.size(); ++i) chart->Stroke(path[i - 1], path[i]);
    }
  }
};

void Drag(QWidget* dialog, const std::vector<QPoint>& path) {
  QTest::mousePress(dialog, Qt::LeftButton, {}, path.front());
  for (size_t i = 1; i < path.size(); ++i) QTest::mouseMove(dialog, path[i]);
  // Released where the last move ended, so the release adds no position that the model lacks.
  QTest::mouseRelease(dialog, Qt::LeftButton, {}, path.back());
}

}  // namespace

class ImageMoveTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    QVERIFY(LoadTestSource(m_folder.filePath("source.wav"), 2, 8000, 16, 4000));
  }

  // Qt Test calls this before each test function and each data row, so no case starts from a
  // result built by another.
  void init() { QVERIFY(PrepareFreshResult()); }

  void strokesStoreTheFormulasPoints_data() {
    QTest::addColumn<QString>("stroke");
    QTest::newRow("a press in the left-right chart") << "press";
    QTest::newRow("a drag down the left-right chart") << "left-right";
    QTest::newRow("a zigzag across the front-back chart") << "front-back";
    QTest::newRow("from one chart into the other") << "across";
    QTest::newRow("beyond the top of the front-back chart") << "beyond";
  }

  void strokesStoreTheFormulasPoints() {
    QFETCH(QString, stroke);
    CImageMoveDlg dialog(kImageMoveEffect);
    RunModal(dialog, [&] {
      const QRect lr = dialog.GetDlgItem(1019)->geometry();
      const QRect fb = dialog.GetDlgItem(1020)->geometry();
      std::vector<QPoint> path;
      if (stroke == "press") path = {lr.topLeft() + QPoint(30, 40)};
      if (stroke == "left-right") {
        path = {lr.topLeft() + QPoint(3, 2), lr.topLeft() + QPoint(60, 50),
                lr.topLeft() + QPoint(150, 130)};
      }
      if (stroke == "front-back") {
        path = {fb.bottomLeft() + QPoint(1, -3), fb.topLeft() + QPoint(40, 10),
                fb.bottomLeft() + QPoint(90, -20), fb.topRight() + QPoint(-2, 5)};
      }
      if (stroke == "across") path = {lr.center(), fb.center() + QPoint(10, 30)};
      // Ends 25 pixels above the frame, where the value exceeds 180; points from there on must
      // keep what they had.
      if (stroke == "beyond") path = {fb.center(), fb.topRight() + QPoint(-10, -25)};
      Charts expected(dialog);
      expected.Drag(path);
      Drag(&dialog, path);
      QCOMPARE(dialog.LeftRightChart().Values(), expected.leftRight.points);
      QCOMPARE(dialog.FrontBackChart().Values(), expected.frontBack.points);
      QVERIFY(!dialog.LeftRightChart().IsPenDown());
      QVERIFY(!dialog.FrontBackChart().IsPenDown());
      // The comparisons above would also hold if neither the dialog nor the model stored anything;
      // for the drags this rules that out.
      if (stroke != "press") {
        QVERIFY(dialog.LeftRightChart().Values() != std::vector<int32_t>(kPoints, 0) ||
                dialog.FrontBackChart().Values() != std::vector<int32_t>(kPoints, 180));
      }
    });
  }

  void buildRendersWithTheDrawnPoints() {
    CImageMoveDlg dialog(kImageMoveEffect);
    std::vector<int32_t> leftRight;
    std::vector<int32_t> frontBack;
    RunModal(dialog, [&] {
      const QRect lr = dialog.GetDlgItem(1019)->geometry();
      const QRect fb = dialog.GetDlgItem(1020)->geometry();
      const std::vector<QPoint> lrPath = {lr.topLeft() + QPoint(10, 0), lr.bottomRight()};
      const std::vector<QPoint> fbPath = {fb.topLeft() + QPoint(0, 20), fb.center(),
                                          fb.bottomRight() + QPoint(0, -1)};
      Charts expected(dialog);
      expected.Drag(lrPath);
      expected.Drag(fbPath);
      Drag(&dialog, lrPath);
      Drag(&dialog, fbPath);
      // Copied out because the model ends with the script, while the reference render after the
      // dialog needs the points.
      leftRight = expected.leftRight.points;
      frontBack = expected.frontBack.points;
      QTest::mouseClick(dialog.GetDlgItem(kBuildButton), Qt::LeftButton);
    });
    CWaveBuffer reference;
    MessageBoxReporter reporter;
    // Prepared from the same source but in its own wave, so the dialog's result stays untouched
    // for the comparison.
    QVERIFY(PrepareResult(g_sourceWave, reference, reporter));
    WrapRecord wraps;
    QVERIFY(RenderImageMove(g_sourceWave, reference, wraps, {leftRight, frontBack}, reporter));
    // Checked first, because std::equal below reads that many bytes from both waves.
    QCOMPARE(g_resultWave.ByteLength(), reference.ByteLength());
    QVERIFY(std::equal(reference.Data(), reference.Data() + reference.ByteLength(),
                       g_resultWave.Data()));
    // Both charts must have left their opening values, or a build that ignored the drawing would
    // pass as well.
    QVERIFY(leftRight != std::vector<int32_t>(kPoints, 0));
    QVERIFY(frontBack != std::vector<int32_t>(kPoints, 180));
  }

  void chartsPaintDarkBlueWithYellowPoints() {
    CImageMoveDlg dialog(kImageMoveEffect);
    RunModal(dialog, [&] {
      const QImage image = dialog.grab().toImage();
      const ChartRect& lr = dialog.LeftRightRect();
      const ChartRect& fb = dialog.FrontBackRect();
      // The first, a middle and the last index, since valid ones run from 0 to 254.
      for (uint32_t i : {0u, 100u, 254u}) {
        const ChartPoint p = dialog.LeftRightChart().PixelOf(lr, i);
        QCOMPARE(image.pixelColor(p.x, p.y), QColor(255, 255, 0));
        const ChartPoint q = dialog.FrontBackChart().PixelOf(fb, i);
        QCOMPARE(image.pixelColor(q.x, q.y), QColor(255, 255, 0));
      }
      // These corners show background: the points open at 0, halfway across the left-right chart,
      // and at 180, the top of the front-back chart.
      QCOMPARE(image.pixelColor(lr.left + 2, lr.bottom - 2), QColor(0, 0, 128));
      QCOMPARE(image.pixelColor(fb.right - 2, fb.bottom - 2), QColor(0, 0, 128));
    });
  }

  // A move that stores points repaints that chart's rectangle only; one that stores nothing
  // (or with the pen up) repaints nothing.
  void onlyAChangedChartIsRepainted() {
    CImageMoveDlg dialog(kImageMoveEffect);
    RunModal(dialog, [&] {
      const QRect lr = dialog.GetDlgItem(1019)->geometry();
      // Handles the paints of the opening before the watcher exists, so they are not counted.
      QCoreApplication::processEvents();
      std::vector<QRegion> painted;
      PaintWatcher paints(&dialog,
                          [&](const QPaintEvent& event) { painted.push_back(event.region()); });
      QTest::mouseMove(&dialog, lr.center());
      QCoreApplication::processEvents();
      QCOMPARE(painted.size(), size_t{0});
      // The press alone must cause no paint; the first one is expected from the move that follows.
      QTest::mousePress(&dialog, Qt::LeftButton, {}, lr.center());
      QCoreApplication::processEvents();
      QCOMPARE(painted.size(), size_t{0});
      QTest::mouseMove(&dialog, lr.center() + QPoint(20, 20));
      QCoreApplication::processEvents();
      QCOMPARE(painted.size(), size_t{1});
      // The region must equal the chart's rectangle, so repainting the whole dialog or the other
      // chart as well would fail.
      QCOMPARE(painted.front(), QRegion(lr));
      QTest::mouseRelease(&dialog, Qt::LeftButton, {}, lr.center() + QPoint(20, 20));
    });
  }

 private:
  QTemporaryDir m_folder;
};

QTEST_MAIN(ImageMoveTest)
#include "ImageMoveTest.moc"
