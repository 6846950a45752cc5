// The effect dialogs' presets as a user meets them: saved under a name and loaded again by
// keys and by the window menu, charts included; the start positions by one key; the last
// settings of a dialog from the main menu restored when it opens again; damaged files named.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <random>

#include "ControlStates.h"
#include "Files.h"
#include "GuiTestSupport.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/EffectDlg.h"
#include "effects/EffectRegistry.h"
#include "presets/FactoryPresets.h"
#include "presets/PresetFolder.h"
#include "presets/PresetStore.h"

namespace {

namespace fs = std::filesystem;

// Drives the effect dialogs inside their modal loop by keys and mouse, then compares the controls,
// the menu texts and the files on disk with what is expected. An input dialog holds up the key
// press that opens it, so a test arms WhenInputOpens first and calls PressKeys second; the answer
// then runs while the press is still under way. The tests work out file paths from m_config, the
// folder that init has put into XDG_CONFIG_HOME, so the dialogs and the checks look in the same
// place.
constexpr int kPollMs = 10;
// Counted in ticks, not by a clock: 5000 / 10 gives 500 polls before the wait ends.
constexpr int kGiveUpMs = 5000;

// Runs answer with the next input dialog once it is the active modal window.
void WhenInputOpens(const std::function<void(QInputDialog&)>& answer) {
  // The timer has no parent and must delete itself. The count sits behind a shared pointer because
  // the lambda is not mutable and could not change a plain captured int.
  auto* timer = new QTimer;
  auto waited = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, waited, answer] {
    // The effect dialog is modal too, but the cast turns it into null, so polling goes on until an
    // input dialog is on top of it.
    auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    *waited += kPollMs;
    // On tick 500 the count is 5000 and no longer below the limit, so a null input falls through
    // to the failure message.
    if (input == nullptr && *waited < kGiveUpMs) return;
    // Stopped before the answer runs, since an answer that handles events could otherwise be
    // started again by the next tick. The deletion is deferred because this code runs within the
    // timer's own signal.
    timer->stop();
    timer->deleteLater();
    QVERIFY2(input != nullptr, "no input dialog opened");
    answer(*input);
  });
  timer->start(kPollMs);
}

void Type(QInputDialog& input, const QString& name) {
  input.setTextValue(name);
  input.accept();
}

// Controls as a user leaves them, every one off its start position.
ParameterValues SomeSettings(const EffectDescriptor& effect, unsigned seed) {
  // A fixed seed starts the same random sequence in every run, so a failing case can be repeated.
  std::mt19937 random(seed);
  return DrawnValues(effect, random, Drawing::AwayFromStart);
}

// Text for failure messages: a parameter at position 3 without chart points gives "3/0". Only the
// number of points is shown, so two charts that differ in their values alone read the same.
QString Described(const ParameterValues& values) {
  QStringList parts;
  for (const ParameterValue& value : values) {
    parts << QString::number(value.position) + "/" + QString::number(value.points.size());
  }
  return parts.join(' ');
}

// Ctrl+Shift+key in the dialog, active again as it is after any box it opened has closed.
void PressKeys(CDialog& dialog, Qt::Key key) {
  QVERIFY(ActivateAsAWindowManagerWould(&dialog));
  // Sent to a child control, so the shortcut has to work from inside the dialog. The call returns
  // once any box opened by the key has closed, which lets callers check the outcome on the next
  // line.
  QTest::keyClick(dialog.GetDlgItem(kBuildButton), key, Qt::ControlModifier | Qt::ShiftModifier);
}

}  // namespace

// Qt Test calls initTestCase once and init before each test function and each data row. The source
// in m_folder therefore serves the whole run, while m_config lasts for one test.
class PresetMenuTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    QVERIFY(LoadTestSource(m_folder.filePath("source.wav"), 2, 8000, 16, 2000));
  }

  // Each test starts with a configuration folder of its own.
  void init() {
    // The assignment destroys the previous QTemporaryDir, which removes the last test's folder
    // with the presets in it.
    m_config = std::make_unique<QTemporaryDir>();
    QVERIFY(m_config->isValid());
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    QVERIFY(PrepareFreshResult());
  }

  // The names must be ones FindEffect knows, because the test dereferences its result at once.
  void savedByKeysLoadsBackAfterReset_data() {
    QTest::addColumn<QString>("effect");
    for (const char* effect : {"wide-space", "pitch-split", "image-move", "street-echo"}) {
      QTest::newRow(effect) << effect;
    }
  }

  // Saves, resets, then loads. The reset in between is checked too, so the settings found at the
  // end can only have come from the load.
  void savedByKeysLoadsBackAfterReset() {
    QFETCH(QString, effect);
    const EffectDescriptor& descriptor = *FindEffect(effect.toStdString());
    const ParameterValues settings = SomeSettings(descriptor, 3);
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(descriptor);
    RunModal(*dialog, [&] {
      dialog->SetControls(settings);
      // Shows that the controls can hold the drawn settings exactly; a later difference is then
      // due to saving or loading.
      QVERIFY(SameValues(dialog->ReadControls(), settings));
      // The blanks around the name are to be dropped and the one inside kept, as the file name
      // expected below shows.
      WhenInputOpens([](QInputDialog& input) { Type(input, "  私の設定 1  "); });
      PressKeys(*dialog, Qt::Key_S);
      const fs::path file =
          PresetFolder(m_config->path().toStdString(), descriptor) / "私の設定 1.preset";
      QVERIFY2(fs::is_regular_file(file), file.c_str());

      PressKeys(*dialog, Qt::Key_R);
      QVERIFY2(SameValues(dialog->ReadControls(), StartValues(descriptor)),
               qPrintable(Described(dialog->ReadControls())));

      QStringList offered;
      // Filling offered by reference works because PressKeys does not return before this answer
      // has run.
      WhenInputOpens([&](QInputDialog& input) {
        offered = input.comboBoxItems();
        input.setTextValue("私の設定 1");
        input.accept();
      });
      PressKeys(*dialog, Qt::Key_O);
      // The factory presets come first and the single saved preset follows as the last entry.
      QCOMPARE(offered.size(), static_cast<qsizetype>(FactoryPresetsOf(descriptor).size() + 1));
      QCOMPARE(offered.last(), QString("私の設定 1"));
      QVERIFY2(SameValues(dialog->ReadControls(), settings),
               qPrintable(Described(dialog->ReadControls())));
    });
  }

  // A factory preset chosen by its title with the mouse from the window menu.
  void factoryPresetFromTheWindowMenu() {
    const EffectDescriptor& move = *FindEffect("image-move");
    const FactoryPreset& swing = *FactoryPresetsOf(move)[1];
    ParameterValues expected;
    PresetProblem problem;
    // Worked out without a dialog, so the comparison at the end does not depend on the controls
    // that are being tested.
    QVERIFY(FactoryPresetValues(move, swing, expected, problem));
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(move);
    RunModal(*dialog, [&] {
      WhenInputOpens([&](QInputDialog& input) {
        input.setTextValue(QString::fromUtf8(swing.title.japanese));
        input.accept();
      });
      // Queued before the menu is shown: a zero timer fires on the next pass of an event loop,
      // when the popup is already open and can be clicked.
      QTimer::singleShot(0, [] {
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu != nullptr);
        for (QAction* action : menu->actions()) {
          // Matched by its beginning only, as the entry's text goes on with more, such as the keys
          // after a tab.
          if (action->text().startsWith("プリセットを読み込む")) {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
          }
        }
      });
      dialog->ShowSystemMenu(dialog->mapToGlobal(QPoint(5, 5)));
      // Retried for a while, since the values may arrive only after ShowSystemMenu has returned.
      QTRY_VERIFY(SameValues(dialog->ReadControls(), expected));
    });
  }

  // The user's own preset is the one chosen, even under a factory preset's title.
  void aUsersPresetNamedAsAFactoryTitleIsItsOwn() {
    const EffectDescriptor& wide = *FindEffect("wide-space");
    const QString title = QString::fromUtf8(FactoryPresetsOf(wide)[1]->title.japanese);
    ParameterValues own = StartValues(wide);
    own[0].position = 3;
    std::string error;
    QVERIFY(SavePreset(wide, title.toStdString(), own, error));
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(wide);
    RunModal(*dialog, [&] {
      WhenInputOpens([&](QInputDialog& input) {
        auto* list = input.findChild<QComboBox*>();
        QVERIFY(list != nullptr);
        QCOMPARE(list->itemText(list->count() - 1), title);
        // Two rows now carry the same text, so setting the text could not tell them apart. End and
        // Return choose the last row by its place in the list.
        QTest::keyClick(list, Qt::Key_End);
        QTest::keyClick(list, Qt::Key_Return);
      });
      PressKeys(*dialog, Qt::Key_O);
      QVERIFY2(SameValues(dialog->ReadControls(), own),
               qPrintable(Described(dialog->ReadControls())));
    });
  }

  // Three dialogs of one effect share a configuration folder: the first stores its settings on
  // closing, the second asks for them, the third does not. RememberLastSettings has to be called
  // before the dialog runs.
  void lastSettingsComeBackOnlyWhereRemembered() {
    const EffectDescriptor& chorus = *FindEffect("chorus");
    const ParameterValues settings = SomeSettings(chorus, 9);
    {
      const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(chorus);
      dialog->RememberLastSettings();
      RunModal(*dialog, [&] {
        QVERIFY(SameValues(dialog->ReadControls(), StartValues(chorus)));
        dialog->SetControls(settings);
        // Leaving by Escape, with nothing built, must store the settings as well.
        QTest::keyClick(dialog->GetDlgItem(kBuildButton), Qt::Key_Escape);
      });
    }
    const std::unique_ptr<CEffectDlg> again = CreateEffectDialog(chorus);
    again->RememberLastSettings();
    RunModal(*again, [&] { QVERIFY(SameValues(again->ReadControls(), settings)); });
    // A dialog that does not remember (as the tests' own) opens at the start positions.
    const std::unique_ptr<CEffectDlg> plain = CreateEffectDialog(chorus);
    RunModal(*plain, [&] { QVERIFY(SameValues(plain->ReadControls(), StartValues(chorus))); });
  }

  void damagedFilesAreNamedAndLeftAlone() {
    const EffectDescriptor& wide = *FindEffect("wide-space");
    const fs::path config = m_config->path().toStdString();
    const fs::path last = LastSettingsPath(config, wide);
    const fs::path broken = PresetFolder(config, wide) / "broken.preset";
    fs::create_directories(last.parent_path());
    fs::create_directories(broken.parent_path());
    // Both files are at fault in their first line, so each report must hold the path followed by
    // ":1:".
    QVERIFY(WriteFileBytes(last.string(), {'l', 'e', 'f', 't', '-', 'w', 'i', 'd', 'e', '\n'}));
    QVERIFY(WriteFileBytes(broken.string(), {'x', ' ', '=', ' ', '1', '\n'}));
    RecordedMessages messages;
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(wide);
    dialog->RememberLastSettings();
    RunModal(*dialog, [&] {
      // Exactly one message: the damaged last settings are reported on opening, the damaged preset
      // not before the list of presets is asked for.
      QTRY_COMPARE(messages.All().size(), size_t{1});
      QVERIFY2(
          messages.Texts().constFirst().contains(QString::fromStdString(last.string()) + ":1:"),
          qPrintable(messages.Texts().constFirst()));
      QVERIFY(SameValues(dialog->ReadControls(), StartValues(wide)));
      QString label;
      QStringList offered;
      // The damaged preset is named in the label of the input dialog rather than in a message box.
      // Rejecting leaves without loading anything.
      WhenInputOpens([&](QInputDialog& input) {
        label = input.labelText();
        offered = input.comboBoxItems();
        input.reject();
      });
      PressKeys(*dialog, Qt::Key_O);
      QVERIFY2(label.contains(QString::fromStdString(broken.string()) + ":1:"), qPrintable(label));
      QVERIFY(!offered.join('\n').contains("broken"));
    });
    QCOMPARE(ReadWholeFile(QString::fromStdString(broken.string())), QByteArray("x = 1\n"));
  }

  void anExistingPresetIsReplacedOnlyWhenTheUserSaysSo() {
    const EffectDescriptor& wide = *FindEffect("wide-space");
    std::string error;
    QVERIFY(SavePreset(wide, "kept", StartValues(wide), error));
    const fs::path file = PresetFolder(m_config->path().toStdString(), wide) / "kept.preset";
    const QByteArray before = ReadWholeFile(QString::fromStdString(file.string()));
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(wide);
    RunModal(*dialog, [&] {
      // Moves the controls off the start positions saved in "kept", so that a replacement changes
      // the bytes of the file.
      dialog->SetControls(SomeSettings(wide, 1));
      // No has to come first: after Yes the file differs from before, and the check for No would
      // fail.
      for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        // A new answerer for each pass, so its count covers one save and must be 1.
        QuestionAnswerer answerer([answer](QMessageBox& box) { box.button(answer)->click(); });
        WhenInputOpens([](QInputDialog& input) { Type(input, "kept"); });
        PressKeys(*dialog, Qt::Key_S);
        QCOMPARE(answerer.Asked(), 1);
        const QByteArray now = ReadWholeFile(QString::fromStdString(file.string()));
        QCOMPARE(now == before, answer == QMessageBox::No);
      }
    });
  }

  void anUnsafeNameIsRefusedAndWritesNothing() {
    const EffectDescriptor& wide = *FindEffect("wide-space");
    RecordedMessages messages;
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(wide);
    RunModal(*dialog, [&] {
      // The first name would climb out of the preset folder, the second starts with a dot, the
      // third would point into a subfolder.
      for (const char* name : {"../outside", ".hidden", "a/b", ""}) {
        WhenInputOpens([name](QInputDialog& input) { Type(input, name); });
        PressKeys(*dialog, Qt::Key_S);
      }
    });
    QCOMPARE(messages.All().size(), size_t{4});
    const QDir config(m_config->path());
    // Not even a preset folder may appear, so a name has to be refused before folders are made.
    // Hidden entries are listed to catch ".hidden" too.
    QCOMPARE(config.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
  }

  void theEntriesSpeakEnglish() {
    SpeakLanguage(Language::English);
    const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*FindEffect("wide-space"));
    dialog->Create();
    QStringList texts;
    for (const WindowMenuItem& item : dialog->GetSystemMenu().Items()) texts << item.text;
    // Switched back before the checks, because a failing QVERIFY2 returns at once and would leave
    // English on for later tests.
    SpeakLanguage(Language::Japanese);
    QVERIFY2(texts.contains("&Save preset...\tCtrl+Shift+S"), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains("Load &preset...\tCtrl+Shift+O"), qPrintable(texts.join('|')));
    QVERIFY2(texts.contains("&Reset to start positions\tCtrl+Shift+R"),
             qPrintable(texts.join('|')));
  }

 private:
  QTemporaryDir m_folder;
  std::unique_ptr<QTemporaryDir> m_config;
};

QTEST_MAIN(PresetMenuTest)
#include "PresetMenuTest.moc"
