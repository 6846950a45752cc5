// The program ends cleanly whenever it leaves: while playing, after Stop, after the end, right
// after Play, or after playing again and again. Teardown faults in the audio stack are rare,
// so each way is tried several times; one child at a time, since the server's notices to the
// other children would add a fault of Qt's own at exit that no program can avoid.
#include <QProcess>
#include <QtTest>

namespace {

constexpr int kRunsPerMode = 3;

}  // namespace

class PlaybackExitTest : public QObject {
  Q_OBJECT

 private slots:
  void leavesCleanly_data() {
    QTest::addColumn<QString>("mode");
    for (const char* mode : {"playing", "stopped", "ended", "at-once", "replayed"}) {
      QTest::newRow(mode) << QString(mode);
    }
  }

  void leavesCleanly() {
    QFETCH(QString, mode);
    for (int run = 0; run < kRunsPerMode; ++run) {
      QProcess child;
      child.start(ORBELLE_EXIT_CHILD_PATH, {mode});
      QVERIFY2(child.waitForFinished(10000), "the program hangs on the way out");
      const QString errors = QString::fromLocal8Bit(child.readAllStandardError()).right(500);
      QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable("crashed: " + errors));
      QVERIFY2(child.exitCode() == 0, qPrintable("failed: " + errors));
      QVERIFY2(!errors.contains("Assertion"), qPrintable(errors));
    }
  }
};

QTEST_GUILESS_MAIN(PlaybackExitTest)
#include "PlaybackExitTest.moc"
