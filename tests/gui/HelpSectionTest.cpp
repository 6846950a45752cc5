// F1 in an effect dialog opens the built help, in the program's language, at that effect's
// section.
#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QScrollBar>
#include <QShortcut>
#include <QTest>
#include <QTextBrowser>

#include "GuiTestSupport.h"
#include "app/EffectApp.h"
#include "app/MainMenuDlg.h"
#include "dialogs/EffectDialogs.h"
#include "effects/EffectRegistry.h"
#include "platform/HelpWindow.h"

class HelpSectionTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    const QString beside = QCoreApplication::applicationFilePath();
    for (const char* name : {".html", ".en.html"}) {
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
    const auto speakJapanese = qScopeGuard([] { SpeakLanguage(Language::Japanese); });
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
      QVERIFY(browser->document()->toHtml().contains("name=\"" + effect + "\""));
      QVERIFY(browser->verticalScrollBar()->value() > 0);
    });
    QCOMPARE(messages.Texts(), QStringList());
  }

  // A key an effect dialog answers that neither help names is a key no user finds.
  void everyShortcutIsNamedInBothHelpDocuments_data() {
    QTest::addColumn<QString>("effect");
    for (const EffectDescriptor* effect : AllEffects()) {
      QTest::newRow(effect->cliName) << QString::fromUtf8(effect->cliName);
    }
  }

  void everyShortcutIsNamedInBothHelpDocuments() {
    QFETCH(QString, effect);
    QStringList helps;
    for (const char* name : {".html", ".en.html"}) {
      QFile file(QCoreApplication::applicationFilePath() + name);
      QVERIFY(file.open(QIODevice::ReadOnly));
      helps << QString::fromUtf8(file.readAll());
    }
    CEffectApp application;
    const auto dialog = CreateEffectDialog(*FindEffect(effect.toStdString()));
    QStringList keys;
    RunModal(*dialog, [&] {
      for (const QShortcut* shortcut : dialog->findChildren<QShortcut*>()) {
        keys << shortcut->key().toString(QKeySequence::PortableText);
      }
    });
    QVERIFY(keys.size() >= 8);
    for (const QString& key : keys) {
      for (const QString& help : helps) QVERIFY2(help.contains(key), qPrintable(key));
    }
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
