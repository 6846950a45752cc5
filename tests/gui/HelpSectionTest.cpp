// F1 in an effect dialog opens the built help, in the program's language, at that effect's
// section.
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QTextBrowser>

#include "GuiTestSupport.h"
#include "app/EffectApp.h"
#include "app/MainMenuDlg.h"
#include "dialogs/EffectDialogs.h"
#include "effects/EffectRegistry.h"
#include "platform/HelpWindow.h"

// Sends F1 to real dialogs and inspects the help browser that appears. The pages are copied next
// to the test program before the first case and removed after the last. Each data row pairs one
// effect with one language, switches to it, closes any open help window and presses the key inside
// RunModal's script. The main menu case does the same and expects the top of the page.
class HelpSectionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    const QString beside = QCoreApplication::applicationFilePath();
    for (const char* name : {".html", ".en.html"}) {
      // QFile::copy refuses to overwrite, so a copy left by an interrupted run has to go first.
      QFile::remove(beside + name);
      QVERIFY(
          QFile::copy(QStringLiteral(ORBELLE_BUILT_HELP_FOLDER "/orbelle") + name, beside + name));
    }
  }

  void cleanupTestCase() {
    CloseHelpWindow();
    for (const char* name : {".html", ".en.html"}) {
      QFile::remove(QCoreApplication::applicationFilePath() + name);
    }
  }

  void f1OpensTheEffectsSection_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("language");
    for (const EffectDescriptor* effect : AllEffects()) {
      for (const Language language : {Language::Japanese, Language::English}) {
        QTest::addRow("%s, %s", effect->cliName, language == Language::Japanese ? "ja" : "en")
            << effect->cliName << static_cast<int>(language);
      }
    }
  }

  void f1OpensTheEffectsSection() {
    QFETCH(QString, effect);
    QFETCH(int, language);
    SpeakLanguage(static_cast<Language>(language));
    // Runs on every way out, including a failed check, so the next case starts in Japanese again.
    const auto speakJapanese = qScopeGuard([] { SpeakLanguage(Language::Japanese); });
    // A window left from the previous row would be found by HelpWindow even if F1 did nothing.
    CloseHelpWindow();
    CEffectApp application;
    RecordedMessages messages;
    const auto dialog = CreateEffectDialog(*FindEffect(effect.toStdString()));
    RunModal(*dialog, [&] {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
      QTextBrowser* browser = HelpWindow();
      QVERIFY(browser != nullptr);
      QCOMPARE(browser->source().fragment(), effect);
      QVERIFY(!browser->windowIcon().isNull());
      // The fragment alone only shows what was asked for; the page must also hold an anchor of
      // that name.
      QVERIFY(browser->document()->toHtml().contains("name=\"" + effect + "\""));
      // Shows that the view really moved, which requires each effect's section to start below the
      // top of the page.
      QVERIFY(browser->verticalScrollBar()->value() > 0);
    });
    QCOMPARE(messages.Texts(), QStringList());
  }

  // Elsewhere F1 still opens the contents.
  void f1OnTheMainMenuOpensTheContents() {
    CloseHelpWindow();
    CEffectApp application;
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
      QTextBrowser* browser = HelpWindow();
      QVERIFY(browser != nullptr);
      QCOMPARE(browser->source().fragment(), QString());
      QCOMPARE(browser->verticalScrollBar()->value(), 0);
    });
  }
};

QTEST_MAIN(HelpSectionTest)
#include "HelpSectionTest.moc"
