// Where the sound view opens on screens of common sizes side by side: all of its frame on the
// screen that holds the dialog, for a dialog at each edge and corner of either screen, beside
// the dialog where there is room.
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "GuiTestSupport.h"
#include "soundview/SoundViewWindow.h"

namespace {

// Two screens as a user might have them: 1280×1024 on the left of 1920×1080.
constexpr const char* kScreens = R"({ "screens": [
  { "name": "square", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96 },
  { "name": "wide", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96 } ] })";

// The dialog's frame at a spot of available: across and down, 0 at the left (top) edge, 1 at
// the right (bottom) one.
QPoint DialogAt(double across, double down, const QRect& available, const QSize& frame) {
  return available.topLeft() +
         QPoint(static_cast<int>(across * (available.width() - frame.width())),
                static_cast<int>(down * (available.height() - frame.height())));
}

QString Describe(const QRect& rect) {
  return QString("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

}  // namespace

class SoundViewPlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QCOMPARE(QGuiApplication::screens().size(), 2);
  }

  void theViewOpensOnTheDialogsScreen_data() {
    QTest::addColumn<int>("screen");
    QTest::addColumn<double>("across");
    QTest::addColumn<double>("down");
    // The view's size when it opens: as built, or as large as a user once made it.
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<bool>("remembered");
    struct Spot {
      const char* name;
      double across;
      double down;
    };
    const std::vector<Spot> spots = {
        {"left edge", 0, 0.5},   {"right edge", 1, 0.5}, {"top edge", 0.5, 0},
        {"bottom edge", 0.5, 1}, {"top left", 0, 0},     {"top right", 1, 0},
        {"bottom left", 0, 1},   {"bottom right", 1, 1}, {"middle", 0.5, 0.5}};
    for (int screen = 0; screen < 2; ++screen) {
      const char* size = screen == 0 ? "1280x1024" : "1920x1080";
      for (const Spot& spot : spots) {
        QTest::addRow("%s, %s", size, spot.name)
            << screen << spot.across << spot.down << QSize(780, 420) << false;
        QTest::addRow("%s, %s, a large view", size, spot.name)
            << screen << spot.across << spot.down << QSize(1500, 1000) << false;
        QTest::addRow("%s, %s, where it was left on the other screen", size, spot.name)
            << screen << spot.across << spot.down << QSize(780, 420) << true;
      }
    }
  }

  void theViewOpensOnTheDialogsScreen() {
    QFETCH(int, screen);
    QFETCH(double, across);
    QFETCH(double, down);
    QFETCH(QSize, viewSize);
    QFETCH(bool, remembered);
    QScreen* target = QGuiApplication::screens().at(screen);
    QScreen* other = QGuiApplication::screens().at(1 - screen);
    const QRect available = target->availableGeometry();
    SoundViewWindow::ForgetPlacement();
    if (remembered) {
      // Left by the user on the other screen, past its far edge.
      SoundViewWindow earlier(nullptr);
      earlier.setGeometry(
          QRect(other->availableGeometry().bottomRight() - QPoint(200, 150), viewSize));
      earlier.show();
      QVERIFY(QTest::qWaitForWindowExposed(&earlier));
      earlier.move(other->availableGeometry().bottomRight() - QPoint(200, 150));
    }

    QDialog dialog;
    dialog.resize(470, 560);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.move(DialogAt(across, down, available, dialog.frameGeometry().size()));
    QTRY_VERIFY(available.contains(dialog.frameGeometry()));
    SoundViewWindow view(&dialog);
    view.resize(viewSize);
    view.Present(&dialog);
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QRect frame = view.frameGeometry();
    const QString seen =
        QString("view %1, dialog %2, screen %3")
            .arg(Describe(frame), Describe(dialog.frameGeometry()), Describe(available));
    QVERIFY2(available.contains(frame), qPrintable(seen));
    // Beside the dialog wherever a side has room for it.
    const QRect owner = dialog.frameGeometry();
    const bool room = owner.left() - available.left() >= frame.width() ||
                      available.right() - owner.right() >= frame.width();
    if (room && !remembered) QVERIFY2(!frame.intersects(owner), qPrintable(seen));
  }
};

int main(int argc, char** argv) {
  QTemporaryDir folder;
  const QString config = folder.filePath("screens.json");
  QFile file(config);
  if (!file.open(QIODevice::WriteOnly) || file.write(kScreens) < 0) return 1;
  file.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toUtf8());
  QApplication application(argc, argv);
  SoundViewPlacementTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "SoundViewPlacementTest.moc"
