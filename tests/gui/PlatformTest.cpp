// The platform layer where it does more than Qt does by itself: the template font and its
// base units, the real file dialogs (filters, default extension, overwrite question) and the
// track bars' keyboard.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "GuiTestSupport.h"
#include "dialogs/EffectDlg.h"
#include "dialogs/WaveFileDialogs.h"
#include "effects/WideSpace.h"
#include "platform/DialogUnits.h"

namespace {

// Gives null when no modal widget is active or when the innermost one is something else, such as a
// message box lying over the file dialog.
QFileDialog* OpenFileDialog() {
  return qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
}

// The names the dialog lists in its folder, once the folder has been read.
QStringList ListedNames(QFileDialog* dialog) {
  // Reads the rows the model holds at this moment. Qt's file system model fills in the background,
  // so callers poll this with QTRY_COMPARE before they trust the list.
  auto* view = dialog->findChild<QListView*>("listView");
  QStringList names;
  const QModelIndex root = view->rootIndex();
  for (int row = 0; row < view->model()->rowCount(root); ++row) {
    names.append(view->model()->index(row, 0, root).data().toString());
  }
  // The sort compares character codes, so capitals come first: "B.WAV" stands before "a.wav" in
  // the expected lists.
  names.sort();
  return names;
}

// Return in the name field makes the dialog accept. If that raises a question box, the box runs
// its own event loop inside keyClick, and this function comes back only after the box is answered.
void TypeNameAndAccept(QFileDialog* dialog, const QString& name) {
  auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
  edit->setText(name);
  QTest::keyClick(edit, Qt::Key_Return);
}

// Runs step when the dialog has opened, then returns what the dialog gave.
std::optional<std::string> RunWithDialog(bool save, const std::function<void(QFileDialog*)>& step) {
  // The timer must be set before the dialog is asked for, because that call blocks until the
  // dialog closes. The timer then fires in the dialog's own event loop. Since the step ends before
  // the call returns, steps may capture the caller's locals by reference.
  QTimer::singleShot(0, [step] {
    QTRY_VERIFY(OpenFileDialog() != nullptr);
    step(OpenFileDialog());
    // A failed check inside step leaves only step, so control still arrives here. Rejecting a
    // dialog that remains open lets the blocked call return; otherwise the run would hang.
    if (QFileDialog* still = OpenFileDialog()) still->reject();
  });
  return save ? AskWaveFileToSave() : AskWaveFileToOpen();
}

}  // namespace

// Qt Test runs the private slots in order of declaration, and a slot ending in _data supplies the
// rows for the slot of the same name. All tests share one folder and the program's current
// language, so each must leave both as the next expects.
class PlatformTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    // The listing tests count these names: two match the wave filter, one of them in capitals, and
    // four appear under all files. Another file left here before they run would break their
    // counts.
    for (const char* name : {"a.wav", "B.WAV", "c.txt", "noext"}) {
      QFile file(m_folder.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }

  void theTemplateFontIsAJapaneseGothic_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("full-width name") << "ＭＳ Ｐゴシック";
    QTest::newRow("Latin name") << "MS PGothic";
  }

  void theTemplateFontIsAJapaneseGothic() {
    QFETCH(QString, name);
    QFont font(name);
    font.setPointSize(9);
    // QFontInfo reports the font really chosen, not the one requested, so this shows that both
    // spellings of the name are mapped to the same installed font.
    QCOMPARE(QFontInfo(font).family(), QString("IPAPGothic"));
    const DialogBaseUnits base = BaseUnitsOf(font);
    QCOMPARE(base.x, 7);
    QCOMPARE(base.y, 13);
    // Half-width katakana and kanji are both checked, since dialog texts such as the wave filter's
    // label use half-width katakana.
    QVERIFY(QFontMetrics(font).inFontUcs4(U'ｻ'));
    QVERIFY(QFontMetrics(font).inFontUcs4(U'響'));
  }

  void dialogUnitsRoundAsTheDialogManagerDoes_data() {
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("c");
    QTest::addColumn<int>("expected");
    // 283 * 7 / 4 is 495.25, which goes down to 495. The rows use the base units 7 and 13 from the
    // font test, with divisors 4 across and 8 down.
    QTest::newRow("283 wide") << 283 << 7 << 4 << 495;
    // 2 * 7 / 4 is 3.5 and becomes 4; plain integer division would give 3.
    QTest::newRow("a half rounds up") << 2 << 7 << 4 << 4;
    // 1 * 13 / 8 is 1.625, so the result is 2 rather than a truncated 1.
    QTest::newRow("a one-unit line") << 1 << 13 << 8 << 2;
    // -14 / 4 is -3.5 and becomes -4, the mirror image of the positive case.
    QTest::newRow("negative halves away from zero") << -2 << 7 << 4 << -4;
  }

  void dialogUnitsRoundAsTheDialogManagerDoes() {
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, c);
    QFETCH(int, expected);
    QCOMPARE(MulDiv(a, b, c), expected);
  }

  void theOpenDialogFiltersWaveFilesWhateverTheirCase() {
    QStringList waveListed, allListed, labels;
    const std::optional<std::string> chosen = RunWithDialog(false, [&](QFileDialog* dialog) {
      dialog->setDirectory(m_folder.path());
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      for (int i = 0; i < types->count(); ++i) labels.append(types->itemText(i));
      // Waits until the folder has been read under the filter selected at the start, which lets
      // through just the two wave files.
      QTRY_COMPARE(ListedNames(dialog).size(), 2);
      waveListed = ListedNames(dialog);
      // Down moves the combo box to its second entry, all files, and the list grows from two names
      // to four.
      QTest::keyClick(types, Qt::Key_Down);
      QTRY_COMPARE(ListedNames(dialog).size(), 4);
      allListed = ListedNames(dialog);
      TypeNameAndAccept(dialog, "B.WAV");
    });
    QCOMPARE(labels,
             (QStringList{
                 "WAVE ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV)", " すべてのファイル (*.*)",
                 "その他のサウンドファイル (*.flac *.mp3 *.ogg *.opus *.aiff *.aif *.caf *.w64)"}));
    QCOMPARE(waveListed, (QStringList{"B.WAV", "a.wav"}));
    QCOMPARE(allListed, (QStringList{"B.WAV", "a.wav", "c.txt", "noext"}));
    // The dialog function returns the path as bytes, so the expected path goes through encodeName
    // to get the same file name encoding.
    QCOMPARE(chosen.value_or(""), QFile::encodeName(m_folder.filePath("B.WAV")).toStdString());
  }

  // The dialog's own texts, its filters and its dates follow the program's language, not the
  // system's locale.
  void theFileDialogSpeaksTheProgramsLanguage_data() {
    QTest::addColumn<int>("languageNumber");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("sizeUnit");
    QTest::newRow("Japanese") << static_cast<int>(Language::Japanese)
                              << QStringList{"WAVE ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV)", " すべてのファイル (*.*)",
                                             "その他のサウンドファイル (*.flac *.mp3 *.ogg *.opus "
                                             "*.aiff *.aif *.caf *.w64)"}
                              << "バイト";
    QTest::newRow("English")
        << static_cast<int>(Language::English)
        << QStringList{"WAVE sound files (*.WAV)", "All files (*.*)",
                       "Other sound files (*.flac *.mp3 *.ogg *.opus *.aiff *.aif *.caf *.w64)"}
        << "bytes";
  }

  void theFileDialogSpeaksTheProgramsLanguage() {
    QFETCH(int, languageNumber);
    QFETCH(QStringList, labels);
    QFETCH(QString, sizeUnit);
    const auto language = static_cast<Language>(languageNumber);
    SpeakLanguage(language);
    QStringList shownLabels;
    QString header, date, size;
    RunWithDialog(false, [&](QFileDialog* dialog) {
      dialog->setDirectory(m_folder.path());
      auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
      for (int i = 0; i < types->count(); ++i) shownLabels.append(types->itemText(i));
      QTRY_COMPARE(ListedNames(dialog).size(), 2);
      auto* details = dialog->findChild<QTreeView*>("treeView");
      // The details view can be read through its model even while it is not the view on display.
      // In Qt's file system model column 0 is the name, 1 the size and 3 the modification date.
      const QAbstractItemModel* model = details->model();
      header = model->headerData(3, Qt::Horizontal).toString();
      const QModelIndex root = details->rootIndex();
      for (int row = 0; row < model->rowCount(root); ++row) {
        if (model->index(row, 0, root).data().toString() == "a.wav") {
          date = model->index(row, 3, root).data().toString();
          size = model->index(row, 1, root).data().toString();
        }
      }
    });
    // Restored before the first comparison, because a failing QCOMPARE leaves the function at once
    // and later tests would then run in the wrong language. Other tests here expect Japanese
    // labels without setting the language.
    SpeakLanguage(Language::Japanese);
    QCOMPARE(shownLabels, labels);
    const QLocale locale = language == Language::Japanese
                               ? QLocale(QLocale::Japanese, QLocale::Japan)
                               : QLocale(QLocale::English, QLocale::UnitedStates);
    const QDateTime modified = QFileInfo(m_folder.filePath("a.wav")).lastModified();
    QCOMPARE(date, locale.toString(modified, QLocale::ShortFormat));
    // Compares two truth values: the English header must appear in English and must not appear in
    // Japanese.
    QCOMPARE(header == "Date Modified", language == Language::English);
    // Only the unit is checked; the leading space keeps it a separate word after the number.
    QVERIFY2(size.endsWith(' ' + sizeUnit), qPrintable(size));
  }

  void theOpenDialogTakesNamesAsTyped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("an existing file without extension") << "noext"
                                                        << "noext";
    // No file is called plain "a", so the existing "a.wav" is returned, whereas "noext" exists as
    // typed and gets no extension.
    QTest::newRow("a name whose .wav file exists") << "a"
                                                   << "a.wav";
    // A name that matches nothing still comes back unchanged instead of keeping the dialog open.
    QTest::newRow("a file that does not exist") << "missing"
                                                << "missing";
  }

  void theOpenDialogTakesNamesAsTyped() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const std::optional<std::string> chosen = RunWithDialog(false, [&](QFileDialog* dialog) {
      dialog->setDirectory(m_folder.path());
      TypeNameAndAccept(dialog, typed);
    });
    QCOMPARE(chosen.value_or(""), QFile::encodeName(m_folder.filePath(expected)).toStdString());
  }

  void theSaveDialogAddsWavAndAsksBeforeReplacing() {
    const std::optional<std::string> fresh = RunWithDialog(true, [&](QFileDialog* dialog) {
      dialog->setDirectory(m_folder.path());
      // No "result.wav" exists, so no question may appear here: nothing in this step would answer
      // it.
      TypeNameAndAccept(dialog, "result");
    });
    QCOMPARE(fresh.value_or(""), QFile::encodeName(m_folder.filePath("result.wav")).toStdString());

    QString question;
    const std::optional<std::string> declined = RunWithDialog(true, [&](QFileDialog* dialog) {
      dialog->setDirectory(m_folder.path());
      // Queued before the name is typed, since the key press does not return while the question is
      // open. By the time this fires, the box is the active modal widget in place of the file
      // dialog.
      QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        question = box->text();
        box->button(QMessageBox::No)->click();
      });
      TypeNameAndAccept(dialog, "a");
      // Answering No must return the user to the file dialog. RunWithDialog then rejects it, which
      // is why the result below is empty.
      QVERIFY(dialog->isVisible());
    });
    QVERIFY2(question.contains("a.wav"), qPrintable(question));
    QCOMPARE(declined, std::nullopt);
  }

  // Left and right step by one, Page Up and Page Down by the page size, Page Up toward the
  // minimum, as on a track bar.
  void slidersStepAsTrackBars_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    // The expected values imply a start at 30, a step of 1 and a page of 10: Right gives 31, Page
    // Up gives 20.
    QTest::newRow("Right") << int(Qt::Key_Right) << 31;
    QTest::newRow("Left") << int(Qt::Key_Left) << 29;
    QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 20;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 40;
    // Up lowers the value, the reverse of a QSlider's default, as Page Up does.
    QTest::newRow("Up") << int(Qt::Key_Up) << 29;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0;
  }

  void slidersStepAsTrackBars() {
    QFETCH(int, key);
    QFETCH(int, expected);
    // Each row builds a new dialog, so every key starts from the same slider position.
    CEffectDlg dialog(kWideSpaceEffect);
    dialog.Create();
    auto* slider = dialog.DlgItem<QSlider>(1012);
    QTest::keyClick(slider, Qt::Key(key));
    QCOMPARE(slider->value(), expected);
  }

 private:
  // Deletes the folder and its files when the test object is destroyed.
  QTemporaryDir m_folder;
};

// Creates the QApplication that the widgets and modal dialogs need, then runs the slots.
QTEST_MAIN(PlatformTest)
#include "PlatformTest.moc"
