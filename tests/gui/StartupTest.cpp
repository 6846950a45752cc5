// orbelle started where it cannot open a window: --help and --version answer all the same,
// and without a display it says so and ends with status 1, never with Qt's abort.
#include <QProcess>
#include <QtTest>

namespace {

// Launches the program as a child process with an environment built from nothing, and judges it by
// exit status, standard output and standard error. Each test takes arguments or settings from its
// data table, passes them to Start and checks the returned Started. The initial values describe a
// failure, so a run that never finished cannot pass for a good one.
struct Started {
  int status = -1;
  bool crashed = true;
  QString output;
  QString errors;
};

// The program under a clean environment: no display, no platform, unless given.
Started Start(const QStringList& arguments, const QStringList& environment) {
  QProcessEnvironment variables;
  variables.insert("PATH", qEnvironmentVariable("PATH"));
  // The default locale goes in first because insert replaces an existing name: a row with
  // LC_ALL=ja_JP.UTF-8 overrides the C set here.
  variables.insert("LC_ALL", "C");
  for (const QString& setting : environment) {
    // Only the first equals sign separates name from value, so QT_LOGGING_RULES=qt.qpa.*=false
    // keeps qt.qpa.*=false as its value. DISPLAY= yields a variable that is set but empty.
    const qsizetype equals = setting.indexOf('=');
    variables.insert(setting.left(equals), setting.mid(equals + 1));
  }
  QProcess process;
  process.setProcessEnvironment(variables);
  process.start(ORBELLE_PROGRAM_PATH, arguments);
  Started started;
  // False comes back both after 20 seconds and when the program could not be started. The second
  // wait lets the killed process end before the QProcess is destroyed.
  if (!process.waitForFinished(20000)) {
    process.kill();
    process.waitForFinished();
    return started;
  }
  // The exit code means something only after a normal exit, which is why the tests look at crashed
  // before status.
  started.status = process.exitCode();
  started.crashed = process.exitStatus() != QProcess::NormalExit;
  started.output = QString::fromUtf8(process.readAllStandardOutput());
  started.errors = QString::fromUtf8(process.readAllStandardError());
  return started;
}

}  // namespace

class StartupTest : public QObject {
  Q_OBJECT

 private slots:
  // A platform that cannot start: had the application object been made, Qt would abort.
  void helpAndVersionNeedNoDisplay_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("mention");
    const QStringList broken = {"QT_QPA_PLATFORM=xcb", "DISPLAY=:31999"};
    // The newline belongs to the match: without it, a longer version such as 1.012 would pass too.
    QTest::newRow("--version") << QStringList{"--version"} << broken << "orbelle 1.01\n";
    QTest::newRow("--help") << QStringList{"--help"} << broken << "orbelle-render --help";
    QTest::newRow("-h, nothing set") << QStringList{"-h"} << QStringList{} << "Usage: orbelle";
    QTest::newRow("--help in Japanese")
        << QStringList{"--help"} << QStringList{"LC_ALL=ja_JP.UTF-8"} << "使い方: orbelle";
    QTest::newRow("after a file") << QStringList{"voice.wav", "--version"} << broken
                                  << "orbelle 1.01\n";
  }
  void helpAndVersionNeedNoDisplay() {
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QString, mention);
    const Started started = Start(arguments, environment);
    QVERIFY(!started.crashed);
    QCOMPARE(started.status, 0);
    QVERIFY2(started.output.contains(mention), qPrintable(started.output));
    // Standard error is compared whole, so even a stray warning fails the row.
    QCOMPARE(started.errors, QString());
  }

  void withoutADisplayItSaysSoAndEndsWithStatusOne_data() {
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("reason");
    const QString none = "neither DISPLAY nor WAYLAND_DISPLAY";
    const QString failed = "Cannot open the display";
    QTest::newRow("nothing set") << QStringList{} << none;
    QTest::newRow("self-check, nothing set") << QStringList{"ORBELLE_SELF_CHECK=help"} << none;
    // An empty DISPLAY is expected to count as no display at all, with the same reason as when
    // nothing is set.
    QTest::newRow("empty DISPLAY") << QStringList{"DISPLAY="} << none;
    QTest::newRow("X server not there") << QStringList{"DISPLAY=:31999"} << failed;
    QTest::newRow("self-check, X server not there")
        << QStringList{"DISPLAY=:31999", "ORBELLE_SELF_CHECK=help"} << failed;
    // Here DISPLAY is missing as well, but a platform was named, so the expected reason is the
    // failed opening and not the missing variables.
    QTest::newRow("xcb asked for") << QStringList{"QT_QPA_PLATFORM=xcb"} << failed;
    QTest::newRow("Wayland not there")
        << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=orbelle-test-none"} << failed;
    QTest::newRow("no such plugin") << QStringList{"QT_QPA_PLATFORM=orbelle-none"} << failed;
  }
  void withoutADisplayItSaysSoAndEndsWithStatusOne() {
    QFETCH(QStringList, environment);
    QFETCH(QString, reason);
    const Started started = Start({}, environment);
    QVERIFY2(!started.crashed, qPrintable(started.errors));
    QCOMPARE(started.status, 1);
    QVERIFY2(started.errors.contains(reason), qPrintable(started.errors));
    QVERIFY2(started.errors.contains("orbelle-render --help"), qPrintable(started.errors));
    // Qt's own message about a platform plugin that fails to load suggests reinstalling the
    // application. Its absence shows that the program answered before Qt did.
    QVERIFY2(!started.errors.contains("Reinstalling"), qPrintable(started.errors));
    QCOMPARE(started.output, QString());
  }

  // A platform that needs no display starts, and the help it opens is in the language of the
  // locale: English under C and with none set, as on a server.
  void aPlatformThatNeedsNoDisplayStartsInTheLocalesLanguage_data() {
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<QString>("help");
    QTest::newRow("C") << QStringList{"LC_ALL=C"} << "orbelle.en.html";
    QTest::newRow("C.UTF-8") << QStringList{"LC_ALL=C.UTF-8"} << "orbelle.en.html";
    // The empty value replaces the C that Start puts in, and no LANG is passed on from the parent,
    // so the child sees no locale.
    QTest::newRow("none set") << QStringList{"LC_ALL="} << "orbelle.en.html";
    // LC_ALL is still C from Start, and LANGUAGE does not count under the C locale. Beside
    // en_US.UTF-8, in the last row, the same LANGUAGE=ja does select Japanese.
    QTest::newRow("LANGUAGE under C") << QStringList{"LANGUAGE=ja"} << "orbelle.en.html";
    QTest::newRow("Japanese") << QStringList{"LC_ALL=ja_JP.UTF-8"} << "/orbelle.html";
    QTest::newRow("LANGUAGE beside English")
        << QStringList{"LC_ALL=en_US.UTF-8", "LANGUAGE=ja"} << "/orbelle.html";
  }
  void aPlatformThatNeedsNoDisplayStartsInTheLocalesLanguage() {
    QFETCH(QStringList, locale);
    QFETCH(QString, help);
    // The offscreen platform lets the application start without a display. The row's locale
    // settings come last in the list, after those common to all rows.
    const Started started =
        Start({}, QStringList{"QT_QPA_PLATFORM=offscreen", "QT_LOGGING_RULES=qt.qpa.*=false",
                              "ORBELLE_SELF_CHECK=help"} +
                      locale);
    QVERIFY(!started.crashed);
    QCOMPARE(started.status, 0);
    // Only the end of the output is compared, as the folder before the file name depends on where
    // the program is installed or built.
    QVERIFY2(started.output.endsWith(help + "\n"), qPrintable(started.output + started.errors));
  }
};

// The guiless main creates no GUI application, so the test itself can run where there is no
// display.
QTEST_GUILESS_MAIN(StartupTest)
#include "StartupTest.moc"
