// The keyboard in the effect dialogs: Enter and Space right after opening build, every letter
// a frame button shows presses it with Alt, a disabled button ignores its letter, and Tab
// reaches each radio group at its checked button while the arrow keys move within the group.
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "effects/EffectRegistry.h"
#include "effects/WideSpace.h"
#include "platform/DialogControls.h"

namespace {

void PressAlt(Qt::Key letter) {
  QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
}

// The IDs that Tab visits from the focused control (the first) until it comes back to it.
QList<int> TabCycle() {
  QWidget* const start = QApplication::focusWidget();
  QList<int> visited{ControlIdOf(start)};
  for (int step = 0; step < 50; ++step) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (now == start) return visited;
    visited.append(ControlIdOf(now));
  }
  return visited;
}

QList<int> RadioIds(const CDialog& dialog) {
  QList<int> ids;
  for (QWidget* control : dialog.Controls()) {
    if (qobject_cast<QRadioButton*>(control) != nullptr) ids.append(ControlIdOf(control));
  }
  return ids;
}

int CheckedRadioId(const CDialog& dialog) {
  for (int id : RadioIds(dialog)) {
    if (dialog.DlgItem<QRadioButton>(id)->isChecked()) return id;
  }
  return kNoControlId;
}

}  // namespace

class KeyboardTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    QVERIFY(LoadTestSource(m_folder.filePath("source.wav"), 2, 11025, 16, 1500));
  }

  void init() {
    InstallFakeWaveOut();
    QVERIFY(PrepareFreshResult());
  }

  void enterAndSpaceRightAfterOpeningBuild_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << static_cast<int>(Qt::Key_Return);
    QTest::newRow("Space") << static_cast<int>(Qt::Key_Space);
  }

  void enterAndSpaceRightAfterOpeningBuild() {
    QFETCH(int, key);
    for (const EffectDescriptor* effect : AllEffects()) {
      QVERIFY(PrepareFreshResult());
      const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
      RunModal(*dialog, [&] {
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
        QVERIFY2(dialog->isVisible(), effect->cliName);
        QCOMPARE(StateOf(*dialog), kBuilt);
      });
    }
  }

  // In each language, the letter each button shows in it.
  void altAndTheShownLetterPressTheFrameButtons_data() {
    QTest::addColumn<int>("languageNumber");
    QTest::addColumn<int>("buildKey");
    QTest::newRow("Japanese") << static_cast<int>(Language::Japanese)
                              << static_cast<int>(Qt::Key_M);
    QTest::newRow("English") << static_cast<int>(Language::English) << static_cast<int>(Qt::Key_B);
  }

  // Each step presses one letter and gives the frame's state afterwards; a letter whose
  // button is disabled changes nothing.
  void altAndTheShownLetterPressTheFrameButtons() {
    QFETCH(int, languageNumber);
    QFETCH(int, buildKey);
    SpeakLanguage(static_cast<Language>(languageNumber));
    const auto build = static_cast<Qt::Key>(buildKey);
    struct Step {
      Qt::Key letter;
      QString state;
    };
    const Step steps[] = {{Qt::Key_P, kOpened},  {Qt::Key_O, kOpened},  {build, kBuilt},
                          {Qt::Key_P, kPlaying}, {Qt::Key_O, kPlaying}, {Qt::Key_S, kBuilt}};
    ScriptedFileDialog files;
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      // Each button underlines the letter that presses it.
      for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QVERIFY2(!QKeySequence::mnemonic(button->text()).isEmpty(), qPrintable(button->text()));
      }
      for (const Step& step : steps) {
        PressAlt(step.letter);
        QTRY_COMPARE(StateOf(dialog), step.state);
      }
      QCOMPARE(files.Requests().size(), size_t{0});
      files.Answer(std::nullopt);
      PressAlt(Qt::Key_O);
      QTRY_COMPARE(files.Requests().size(), size_t{1});
      QCOMPARE(files.Requests().front().mode, FileDialogMode::Save);
    });
    SpeakLanguage(Language::Japanese);
  }

  void tabReachesEachRadioGroupAtItsCheckedButton() {
    int dialogsWithRadios = 0;
    for (const EffectDescriptor* effect : AllEffects()) {
      const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
      dialog->Create();
      const QList<int> radios = RadioIds(*dialog);
      if (radios.isEmpty()) continue;
      ++dialogsWithRadios;
      RunModal(*dialog, [&] {
        const int checked = CheckedRadioId(*dialog);
        QVERIFY(checked != kNoControlId);
        const QList<int> firstCycle = TabCycle();
        QVERIFY2(firstCycle.contains(checked), effect->cliName);
        for (int id : radios) QCOMPARE(firstCycle.count(id), id == checked ? 1 : 0);

        // From the checked button an arrow moves the focus and the check to its neighbour,
        // and Tab then stops there instead.
        dialog->GetDlgItem(checked)->setFocus();
        const bool isFirst = checked == radios.constFirst();
        QTest::keyClick(QApplication::focusWidget(), isFirst ? Qt::Key_Down : Qt::Key_Up);
        const int moved = CheckedRadioId(*dialog);
        QVERIFY2(moved != checked, effect->cliName);
        QCOMPARE(ControlIdOf(QApplication::focusWidget()), moved);
        const QList<int> secondCycle = TabCycle();
        QCOMPARE(secondCycle.count(moved), 1);
        QCOMPARE(secondCycle.count(checked), 0);
      });
    }
    QCOMPARE(dialogsWithRadios, 3);
  }

 private:
  QTemporaryDir m_folder;
};

QTEST_MAIN(KeyboardTest)
#include "KeyboardTest.moc"
