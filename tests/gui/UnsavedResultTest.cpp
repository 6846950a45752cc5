// Leaving an effect dialog whose built result is not saved: every way out asks whether to save,
// discard or stay, in both languages; Save writes what File output writes, and a save that is
// cancelled or fails stays; after a save nothing asks until the next Build; the main menu
// quits once the dialog is left.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "app/MainMenuDlg.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "effects/EffectRegistry.h"
#include "effects/WideSpace.h"
#include "templates/EffectDialogTable.h"

namespace {

constexpr int kWideSpaceLeftSlider = 1012;

// The ways out of an effect dialog, as a user takes them.
void LeaveBy(CEffectDlg& dialog, const QString& way) {
  if (way == "Menu") {
    Click(dialog, kMenuButton);
  } else if (way == "Esc") {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  } else if (way == "close box") {
    dialog.close();
  } else {
    QWidget* slider = dialog.GetDlgItem(kWideSpaceLeftSlider);
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Return);
  }
}

const QStringList kWaysOut = {"Menu", "Esc", "close box", "Enter on a slider"};

// A click on one of the question's buttons, or a key pressed where the focus is.
void AnswerBy(QMessageBox& box, const QString& answer) {
  if (answer == "Enter" || answer == "Esc") {
    QTest::keyClick(QApplication::focusWidget(),
                    answer == "Enter" ? Qt::Key_Return : Qt::Key_Escape);
    return;
  }
  const QMessageBox::StandardButton button = answer == "Save"      ? QMessageBox::Save
                                             : answer == "Discard" ? QMessageBox::Discard
                                                                   : QMessageBox::Cancel;
  QTest::mouseClick(box.button(button), Qt::LeftButton);
}

}  // namespace

class UnsavedResultTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    m_stereo = m_folder.filePath("stereo.wav");
    m_mono = m_folder.filePath("mono.wav");
    WriteTestWave(m_mono, 1, 11025, 16, 1200);
    QVERIFY(LoadTestSource(m_stereo, 2, 11025, 16, 1500));
  }

  void init() {
    InstallFakeWaveOut();
    QVERIFY(PrepareFreshResult());
    for (const char* name : {"plain.wav", "asked.wav"}) QFile::remove(m_folder.filePath(name));
  }

  // The save dialog's answer after Save: a file, nothing (cancelled), or a file in a folder
  // that does not exist.
  void everyWayOutAsksAndTheAnswerDecides_data() {
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("saveDialog");
    QTest::addColumn<bool>("leaves");
    struct Answer {
      const char* name;
      const char* answer;
      const char* saveDialog;
      bool leaves;
    };
    const Answer answers[] = {
        {"Save", "Save", "asked.wav", true},
        {"Enter: Save, the default", "Enter", "asked.wav", true},
        {"Save, the save dialog cancelled", "Save", "", false},
        {"Save, the save fails", "Save", "missing/asked.wav", false},
        {"Discard", "Discard", "", true},
        {"Cancel", "Cancel", "", false},
        {"Esc: Cancel", "Esc", "", false},
    };
    for (const QString& way : kWaysOut) {
      for (const Answer& a : answers) {
        QTest::addRow("%s, %s", qPrintable(way), a.name)
            << way << QString(a.answer) << QString(a.saveDialog) << a.leaves;
      }
    }
  }

  // A plain File output first, then a Build of the same controls, so that Save must write the
  // same bytes; a dialog that stays asks again, and Discard then leaves.
  void everyWayOutAsksAndTheAnswerDecides() {
    QFETCH(QString, way);
    QFETCH(QString, answer);
    QFETCH(QString, saveDialog);
    QFETCH(bool, leaves);
    const QString plain = m_folder.filePath("plain.wav");
    const QString asked = saveDialog.isEmpty() ? QString() : m_folder.filePath(saveDialog);
    RecordedMessages messages;
    ScriptedFileDialog files;
    files.Answer(plain);
    bool saveButtonHadTheFocus = false;
    int answered = 0;
    QuestionAnswerer questions([&](QMessageBox& box) {
      const bool first = ++answered == 1;
      const bool saves = answer == "Save" || answer == "Enter";
      if (first && saves) files.Answer(asked.isEmpty() ? std::nullopt : std::optional(asked));
      saveButtonHadTheFocus = QApplication::focusWidget() == box.button(QMessageBox::Save);
      AnswerBy(box, first ? answer : "Discard");
    });
    CEffectDlg dialog(kWideSpaceEffect);
    const int result = RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kFileOutputButton);
      Click(dialog, kBuildButton);
      LeaveBy(dialog, way);
      QCOMPARE(questions.Asked(), 1);
      QCOMPARE(dialog.isVisible(), !leaves);
      if (leaves) return;
      QCOMPARE(StateOf(dialog), kBuilt);
      QVERIFY(ActivateAsAWindowManagerWould(&dialog));
      LeaveBy(dialog, way);
      QCOMPARE(questions.Asked(), 2);
      QVERIFY(!dialog.isVisible());
    });
    QVERIFY(saveButtonHadTheFocus);
    QCOMPARE(result, way == "Enter on a slider" ? kIdOk : kIdCancel);
    const bool saveAsked = answer == "Save" || answer == "Enter";
    QCOMPARE(files.Requests().size(), size_t{saveAsked ? 2u : 1u});
    const bool saved = saveAsked && leaves;
    QCOMPARE(QFile::exists(m_folder.filePath("asked.wav")), saved);
    if (saved) {
      QVERIFY(ReadWholeFile(plain).size() > 44);
      QVERIFY(ReadWholeFile(asked) == ReadWholeFile(plain));
    }
    const QStringList failure = {asked + " に書き込むことができません"};
    QCOMPARE(messages.Texts(), saveDialog.startsWith("missing") ? failure : QStringList());
  }

  // Each step's letter: b Build, s a File output that saves, c one cancelled, f one that
  // fails, p Play, t Stop. The dialog is then left by Esc, and Discard answers any question.
  void onlyAResultBuiltSinceTheLastSaveIsAskedAbout_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("mono");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("asked");
    QTest::newRow("nothing built") << "wide-space" << false << "" << 0;
    QTest::newRow("built") << "wide-space" << false << "b" << 1;
    QTest::newRow("built and saved") << "wide-space" << false << "bs" << 0;
    QTest::newRow("saved twice") << "wide-space" << false << "bss" << 0;
    QTest::newRow("built again after the save") << "wide-space" << false << "bsb" << 1;
    QTest::newRow("the save cancelled") << "wide-space" << false << "bc" << 1;
    QTest::newRow("the save failed") << "wide-space" << false << "bf" << 1;
    QTest::newRow("saved after a failed save") << "wide-space" << false << "bfs" << 0;
    QTest::newRow("built while playing after the save") << "wide-space" << false << "bspbt" << 1;
    QTest::newRow("played after the save") << "wide-space" << false << "bspt" << 0;
    QTest::newRow("a Build the effect declines") << "power-stereo" << true << "b" << 0;
  }

  void onlyAResultBuiltSinceTheLastSaveIsAskedAbout() {
    QFETCH(QString, effect);
    QFETCH(bool, mono);
    QFETCH(QString, steps);
    QFETCH(int, asked);
    if (mono) QVERIFY(LoadTestSource(m_mono, 1, 11025, 16, 1200) && PrepareFreshResult());
    RecordedMessages messages;
    ScriptedFileDialog files;
    QuestionAnswerer questions([](QMessageBox& box) { AnswerBy(box, "Discard"); });
    const std::unique_ptr<CEffectDlg> dialog =
        CreateEffectDialog(*FindEffect(effect.toStdString()));
    RunModal(*dialog, [&] {
      for (const QChar step : steps) {
        if (step == 's') files.Answer(m_folder.filePath("plain.wav"));
        if (step == 'c') files.Answer(std::nullopt);
        if (step == 'f') files.Answer(m_folder.filePath("missing/plain.wav"));
        const int button = step == 'b'   ? kBuildButton
                           : step == 'p' ? kPlayButton
                           : step == 't' ? kStopButton
                                         : kFileOutputButton;
        Click(*dialog, button);
      }
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      QVERIFY(!dialog->isVisible());
    });
    QCOMPARE(questions.Asked(), asked);
    if (mono) QVERIFY(LoadTestSource(m_stereo, 2, 11025, 16, 1500));
  }

  void theQuestionSpeaksBothLanguages_data() {
    QTest::addColumn<int>("languageNumber");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("Japanese") << static_cast<int>(Language::Japanese)
                              << QStringList{"構築した結果はまだ保存されていません。保存しますか？",
                                             "保存(&S)", "キャンセル", "破棄(&D)"};
    QTest::newRow("English") << static_cast<int>(Language::English)
                             << QStringList{"The built result has not been saved. Save it?",
                                            "&Save", "Cancel", "&Discard"};
  }

  // The caption, the text, then the default button's text and the others' in the box's order.
  void theQuestionSpeaksBothLanguages() {
    QFETCH(int, languageNumber);
    QFETCH(QStringList, texts);
    SpeakLanguage(static_cast<Language>(languageNumber));
    QuestionAnswerer questions([](QMessageBox& box) { AnswerBy(box, "Discard"); });
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kMenuButton);
    });
    SpeakLanguage(Language::Japanese);
    QCOMPARE(questions.Asked(), 1);
    QCOMPARE(questions.LastTexts(), QStringList{dialog.windowTitle()} + texts);
  }

  void theMainMenuQuitsOnceTheEffectDialogIsLeft_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Menu, then Exit") << "Menu";
    QTest::newRow("Esc, then Esc") << "Esc";
    QTest::newRow("the close box, then the close box") << "close box";
  }

  // While the dialog asks, the main menu stays blocked behind it; Cancel keeps the dialog,
  // Discard returns to the menu, which then quits without asking.
  void theMainMenuQuitsOnceTheEffectDialogIsLeft() {
    QFETCH(QString, way);
    ScriptedFileDialog files;
    files.Answer(m_stereo);
    QString answer = "Cancel";
    QuestionAnswerer questions([&](QMessageBox& box) { AnswerBy(box, answer); });
    CMainMenuDlg menu;
    const int result = RunModal(menu, [&] {
      WhenNextDialogOpens([&](CDialog& opened) {
        auto& dialog = static_cast<CEffectDlg&>(opened);
        Click(dialog, kBuildButton);
        LeaveBy(dialog, way);
        QCOMPARE(CDialog::Innermost(), &dialog);
        QVERIFY(ActivateAsAWindowManagerWould(&dialog));
        answer = "Discard";
        LeaveBy(dialog, way);
        QVERIFY(!dialog.isVisible());
      });
      Click(menu, DialogFactsOf(kWideSpaceEffect).buttonId);
      QCOMPARE(CDialog::Innermost(), &menu);
      QCOMPARE(questions.Asked(), 2);
      QVERIFY(ActivateAsAWindowManagerWould(&menu));
      if (way == "Menu") Click(menu, kIdCancel);
      if (way == "Esc") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      if (way == "close box") menu.close();
      QVERIFY(!menu.isVisible());
    });
    QCOMPARE(result, kIdCancel);
    QCOMPARE(questions.Asked(), 2);
  }

 private:
  QTemporaryDir m_folder;
  QString m_stereo;
  QString m_mono;
};

QTEST_MAIN(UnsavedResultTest)
#include "UnsavedResultTest.moc"
