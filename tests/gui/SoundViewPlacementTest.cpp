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

enum class Spot { Left, Right, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Middle };

// The dialog's frame at spot of available.
QPoint DialogAt(Spot spot, const QRect& available, const QSize& frame) {
  const int left = available.left();
  const int right = available.right() - frame.width() + 1;
  const int top = available.top();
  const int bottom = available.bottom() - frame.height() + 1;
  const int middleX = available.center().x() - frame.width() / 2;
  const int middleY = available.center().y() - frame.height() / 2;
  switch (spot) {
    case Spot::Left:
      return {left, middleY};
    case Spot::Right:
      return {right, middleY};
    case Spot::Top:
      return {middleX, top};
    case Spot::Bottom:
      return {middleX, bottom};
    case Spot::TopLeft:
      return {left, top};
    case Spot::TopRight:
      return {right, top};
    case Spot::BottomLeft:
      return {left, bottom};
    case Spot::BottomRight:
      return {right, bottom};
    case Spot::Middle:
      return {middleX, middleY};
  }
  return {};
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
    QTest::addColumn<int>("spot");
    // The view's size when it opens: as built, or as large as a user once made it.
    QTest::addColumn<QSize>("viewSize");
    QTest::addColumn<bool>("remembered");
    const std::vector<std::pair<const char*, Spot>> spots = {
        {"left edge", Spot::Left},         {"right edge", Spot::Right},
        {"top edge", Spot::Top},           {"bottom edge", Spot::Bottom},
        {"top left", Spot::TopLeft},       {"top right", Spot::TopRight},
        {"bottom left", Spot::BottomLeft}, {"bottom right", Spot::BottomRight},
        {"middle", Spot::Middle}};
    for (int screen = 0; screen < 2; ++screen) {
      const char* name = screen == 0 ? "1280x1024" : "1920x1080";
      for (const auto& [where, spot] : spots) {
        QTest::addRow("%s, %s", name, where) << screen << int(spot) << QSize(780, 420) << false;
        QTest::addRow("%s, %s, a large view", name, where)
            << screen << int(spot) << QSize(1500, 1000) << false;
        QTest::addRow("%s, %s, where it was left on the other screen", name, where)
            << screen << int(spot) << QSize(780, 420) << true;
      }
    }
  }

  void theViewOpensOnTheDialogsScreen() {
    QFETCH(int, screen);
    QFETCH(int, spot);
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
    dialog.move(DialogAt(Spot(spot), available, dialog.frameGeometry().size()));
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
