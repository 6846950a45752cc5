// Controls moved after a Build, without playing: the dialog says that the result is from
// earlier settings, and the copied command line writes the result that File output writes,
// not one of the moved controls; a Build brings the two together again.
#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <QTest>

#include "ControlChanges.h"
#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "RenderShell.h"
#include "dialogs/EffectDialogs.h"
#include "effects/EffectRegistry.h"
#include "soundview/SoundViewWindow.h"

namespace {

// Runs one row for each registered effect: its dialog builds a result, saves it, has a control
// moved and then builds again, while the stale flag, the title and the sound view's text are
// checked along the way. The command line is copied between the move and the second build, and is
// compared after the dialog closes with the file saved before the move. The clipboard is emptied
// before the shortcut is sent, so a shortcut that copies nothing yields an empty string, not the
// text left by an earlier row.
QString CopiedCommandLine() {
  QApplication::clipboard()->clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  return QApplication::clipboard()->text();
}

}  // namespace

class StaleResultTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    InstallFakeWaveOut();
    QVERIFY(m_folder.isValid());
  }

  void theCopiedCommandLineIsTheResultsAfterAMove_data() {
    QTest::addColumn<const EffectDescriptor*>("effect");
    for (const EffectDescriptor* effect : AllEffects()) QTest::newRow(effect->cliName) << effect;
  }

  void theCopiedCommandLineIsTheResultsAfterAMove() {
    QFETCH(const EffectDescriptor*, effect);
    QVERIFY(LoadTestSource(m_folder.filePath("source.wav"), 2, 11025, 16, 4000));
    QVERIFY(PrepareFreshResult());
    // The rows share one folder, so the file is named after the effect to keep each row's output
    // apart.
    const QString saved = m_folder.filePath(QString(effect->cliName) + ".wav");
    ScriptedFileDialog fileDialog;
    fileDialog.Answer(saved);
    RecordedMessages messages;
    const auto dialog = CreateEffectDialog(*effect);
    QString line;
    // A failed check returns from the lambda only. The comparisons after RunModal still run then,
    // with line perhaps still empty.
    RunModal(*dialog, [&] {
      const QString title = dialog->windowTitle();
      ChangeFirstControl(*dialog, 1);
      Click(*dialog, kBuildButton);
      QVERIFY(!dialog->ResultIsStale());
      // Saving has to come after the build and before the second move, since this file is the
      // reference for the copied line.
      Click(*dialog, kFileOutputButton);
      ChangeFirstControl(*dialog, 2);
      QVERIFY(dialog->ResultIsStale());
      QVERIFY(dialog->windowTitle().startsWith(title));
      QVERIFY(dialog->windowTitle() != title);
      QCOMPARE(dialog->SoundViewNow().StaleText(),
               QString("結果は以前の設定のものです。構築で更新してください"));
      line = CopiedCommandLine();
      Click(*dialog, kBuildButton);
      QVERIFY(!dialog->ResultIsStale());
      QCOMPARE(dialog->windowTitle(), title);
      QCOMPARE(dialog->SoundViewNow().StaleText(), QString());
    });
    QCOMPARE(messages.Texts(), QStringList());
    const QString mismatch = RewriteMismatch(line, saved, ORBELLE_RENDER_PATH);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

 private:
  QTemporaryDir m_folder;
};

QTEST_MAIN(StaleResultTest)
#include "StaleResultTest.moc"
