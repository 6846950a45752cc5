// The program ends cleanly whenever it leaves: while playing, after Stop, after the end, right
// after Play, or after playing again and again. The child tells of a teardown that races with
// libpulse's own thread whether or not the race is lost this time; other teardown faults in the
// audio stack are rare, so each way is tried several times.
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
      const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
      const QString lastErrors = errors.right(500);
      QVERIFY2(child.exitStatus() == QProcess::NormalExit, qPrintable("crashed: " + lastErrors));
      QVERIFY2(child.exitCode() == 0, qPrintable("failed: " + lastErrors));
      QVERIFY2(!errors.contains("Assertion"), qPrintable(lastErrors));
      QVERIFY2(!errors.contains(ORBELLE_TEARDOWN_RACE_MARK), qPrintable(lastErrors));
    }
  }
};

QTEST_GUILESS_MAIN(PlaybackExitTest)
#include "PlaybackExitTest.moc"
