// The installed layout: run from the bin folder of a fresh installation, beside the installed
// program, the application object finds the installed help for F1 and the Help button.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include "GuiTestSupport.h"
#include "app/EffectApp.h"
#include "app/MainMenuDlg.h"
#include "platform/HelpWindow.h"

// Opens the help from the main menu, once with the button and once with F1, and compares the
// browser's source with the page under share/orbelle. initTestCase comes first: it settles that
// path and stops the run when the program is not beside the test.
class InstalledHelpTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    const QDir programFolder(QCoreApplication::applicationDirPath());
    QVERIFY2(QFileInfo(programFolder.filePath("orbelle")).isExecutable(),
             "run this test from the bin folder of an installation");
    // cleanPath folds the ".." away, so /opt/bin/../share becomes /opt/share and the URL can be
    // compared as plain text.
    m_installedHelp = QDir::cleanPath(programFolder.filePath("../share/orbelle/orbelle.html"));
    QVERIFY(QFileInfo(m_installedHelp).isFile());
    // A page named after the running program would also be found as help, so with one here the
    // test could not prove that the installed page was used.
    QVERIFY(!QFileInfo::exists(QCoreApplication::applicationFilePath() + ".html"));
  }

  void helpAndF1OpenTheInstalledHelp_data() {
    QTest::addColumn<bool>("byF1");
    QTest::newRow("Help button") << false;
    QTest::newRow("F1") << true;
  }

  void helpAndF1OpenTheInstalledHelp() {
    QFETCH(bool, byF1);
    CEffectApp application;
    RecordedMessages messages;
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      if (byF1) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
      } else {
        Click(menu, 1048);
      }
      QTextBrowser* browser = HelpWindow();
      QVERIFY(browser != nullptr);
      QCOMPARE(browser->source(), QUrl::fromLocalFile(m_installedHelp));
      QVERIFY(!browser->toPlainText().isEmpty());
    });
    QCOMPARE(messages.Texts(), QStringList());
    CloseHelpWindow();
  }

 private:
  QString m_installedHelp;
};

QTEST_MAIN(InstalledHelpTest)
#include "InstalledHelpTest.moc"
