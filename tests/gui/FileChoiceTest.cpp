// Where the open and save dialogs start within a run, a file given on the command line, and
// files dropped on the main menu: on an effect button the effect opens with the file at once,
// elsewhere the file is chosen for the next open dialog.
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "GuiTestSupport.h"
#include "app/EffectApp.h"
#include "app/MainMenuDlg.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "dialogs/WaveFileDialogs.h"

namespace {

// Checks which folder or file the open and save dialogs start at, and what a file dropped on the
// main menu does. Most tests queue an answer in ScriptedFileDialog, trigger the question and then
// read the recorded request; those on the real QFileDialog queue a timer that inspects it from
// inside its own modal loop. DropOn imitates a drag by sending the menu the enter and drop events.
// The remembered folders and the global waves outlive a test, so init clears the former and the
// frame counts tell which file the latter hold.
constexpr int kWideSpaceButton = 1000;
constexpr int kHelpButton = 1048;

// Drags urls over the main menu at the centre of the control with id (the dialog itself for
// none) and drops them there when the drag is taken; whether it was.
bool DropOn(CMainMenuDlg& menu, int id, const QList<QUrl>& urls) {
  QMimeData data;
  data.setUrls(urls);
  const QWidget* target = id != kNoControlId ? menu.GetDlgItem(id) : nullptr;
  // The events go to the menu itself, so the point is in its coordinates. Without a control it
  // lies two pixels in from the bottom left corner, to miss the buttons.
  const QPoint at = target != nullptr ? target->geometry().center() : QPoint(2, menu.height() - 2);
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&menu, &enter);
  // A real drag delivers no drop after a refused enter, so the drop event is not sent either.
  if (!enter.isAccepted()) return false;
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&menu, &drop);
  return drop.isAccepted();
}

}  // namespace

// The sources lie in folders a and c, while b serves as the place to save to, so a start folder
// shows which earlier choice it came from.
class FileChoiceTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    for (const char* sub : {"a", "b", "c"}) QVERIFY(QDir(m_folder.path()).mkdir(sub));
    m_sourceA = m_folder.filePath("a/one.wav");
    m_sourceC = m_folder.filePath("c/two.wav");
    // The two waves differ in channels, rate, sample size and length, so 400 frames at 8 bits
    // later prove that two.wav, or the FLAC made from it, was loaded and not the 600 frames of
    // one.wav.
    WriteTestWave(m_sourceA, 2, 11025, 16, 600);
    WriteTestWave(m_sourceC, 1, 8000, 8, 400);
    m_sourceFlac = m_folder.filePath("c/three.flac");
    QProcess sox;
    sox.start("sox", {m_sourceC, m_sourceFlac});
    // A failure here, such as sox not being installed, ends the whole run, because Qt Test skips
    // the other tests when initTestCase fails.
    QVERIFY(sox.waitForFinished(30000) && sox.exitCode() == 0);
  }

  // Qt Test calls this before every test function and every data row, so no case inherits a folder
  // or a chosen file from the one before.
  void init() { ForgetWaveFileFolders(); }

  // Each step answers one dialog (an empty answer cancels) and gives where it had to start.
  void theDialogsStartWhereTheLastFileWasOpenedOrSaved() {
    struct Step {
      FileDialogMode mode;
      QString answer;
      QString expectedStart;
    };
    const QString a = m_folder.filePath("a"), b = m_folder.filePath("b");
    const QString c = m_folder.filePath("c");
    // The rows build on each other, so their order matters. Opening a/one.wav makes a the start
    // for both dialogs; saving to b/out.wav leaves the next open dialog at a; opening c/two.wav
    // moves the open dialog to c, but the next save still starts at b.
    const Step steps[] = {
        {FileDialogMode::Open, "", ""},               // nothing known yet
        {FileDialogMode::Save, "", ""},               // no source either
        {FileDialogMode::Open, m_sourceA, ""},        //
        {FileDialogMode::Save, "", a},                // beside the source
        {FileDialogMode::Save, b + "/out.wav", a},    //
        {FileDialogMode::Open, "", a},                // cancelling keeps the folder
        {FileDialogMode::Open, m_sourceC, a},         //
        {FileDialogMode::Save, b + "/again.wav", b},  // the last save wins over the source
        {FileDialogMode::Open, m_folder.filePath("c/none.wav"), c},
        {FileDialogMode::Open, "", c},  // a typed name that is not there
    };
    ScriptedFileDialog files;
    for (const Step& step : steps) {
      // The answer has to be queued before the question, which is asked and answered within the
      // call below.
      files.Answer(step.answer.isEmpty() ? std::nullopt : std::optional<QString>(step.answer));
      const std::optional<std::string> chosen =
          step.mode == FileDialogMode::Open ? AskWaveFileToOpen() : AskWaveFileToSave();
      QCOMPARE(chosen.has_value(), !step.answer.isEmpty());
      QCOMPARE(files.Requests().back().mode, step.mode);
      // The requests pile up over the whole loop, so the last one belongs to this step.
      QCOMPARE(files.Requests().back().startAt, step.expectedStart);
    }
  }

  // The save dialog suggests the source's name with the effect's, in the folder it starts in.
  void theSaveDialogSuggestsTheSourceAndEffectName() {
    const QString b = m_folder.filePath("b");
    ScriptedFileDialog files;
    files.Answer(std::nullopt);
    // With no source there is no name to build on, so the effect's name alone yields no
    // suggestion.
    QCOMPARE(AskWaveFileToSave("street-echo"), std::nullopt);
    QCOMPARE(files.Requests().back().startAt, QString());
    NoteWaveFileOpened(m_sourceA);
    files.Answer(b + "/out.wav");
    QVERIFY(AskWaveFileToSave("street-echo"));
    // The effect's name goes between the base name and the extension: one.wav with street-echo
    // gives one-street-echo.wav.
    QCOMPARE(files.Requests().back().startAt, m_folder.filePath("a/one-street-echo.wav"));
    files.Answer(std::nullopt);
    QCOMPARE(AskWaveFileToSave("hall-echo"), std::nullopt);
    // The folder now comes from the last save, but the name still comes from the source: the saved
    // out.wav plays no part in it.
    QCOMPARE(files.Requests().back().startAt, b + "/one-hall-echo.wav");
  }

  // The real dialog shows the suggested name, not yet there, ready for Enter.
  void theRealSaveDialogShowsTheSuggestedName() {
    NoteWaveFileOpened(m_sourceC);
    QString shownFolder;
    QString shownName;
    // The question blocks until its dialog closes, so the timer is set first and fires inside the
    // dialog's event loop.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      shownFolder = dialog->directory().absolutePath();
      // This is the object name Qt gives the line edit of its own file dialog, so the lookup
      // depends on the Qt dialog being shown and not a native one.
      shownName = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      // Rejecting ends the modal loop and makes the question below return nullopt.
      dialog->reject();
    });
    QCOMPARE(AskWaveFileToSave("chorus"), std::nullopt);
    QCOMPARE(shownFolder, m_folder.filePath("c"));
    QCOMPARE(shownName, QString("two-chorus.wav"));
  }

  void theRealDialogStartsBesideAChosenFileSoEnterTakesIt() {
    ChooseWaveFile(m_sourceC);
    QString shownFolder;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      shownFolder = dialog->directory().absolutePath();
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      QCOMPARE(edit->text(), QString("two.wav"));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    const std::optional<std::string> chosen = AskWaveFileToOpen();
    QCOMPARE(shownFolder, m_folder.filePath("c"));
    // The chosen path comes back as bytes in the file system's encoding, so the expected path is
    // encoded the same way before comparing.
    QCOMPARE(chosen.value_or(""), QFile::encodeName(m_sourceC).toStdString());

    // The next dialog starts in that folder, with nothing selected.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      shownFolder = dialog->directory().absolutePath();
      QCOMPARE(dialog->findChild<QLineEdit*>("fileNameEdit")->text(), QString());
      dialog->reject();
    });
    // The chosen file is used up by the first dialog: the second keeps its folder c, but the name
    // field is empty.
    QCOMPARE(AskWaveFileToOpen(), std::nullopt);
    QCOMPARE(shownFolder, m_folder.filePath("c"));
  }

  // A file of another format, chosen from outside, is taken by Enter as a WAV file is, whatever
  // the filter shows; dropped on an effect button it opens that effect with its samples.
  void aFileOfAnotherFormatIsTakenAsAWaveFileIs() {
    ChooseWaveFile(m_sourceFlac);
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
      QCOMPARE(edit->text(), QString("three.flac"));
      QTest::keyClick(edit, Qt::Key_Return);
    });
    QCOMPARE(AskWaveFileToOpen().value_or(""), QFile::encodeName(m_sourceFlac).toStdString());

    ScriptedFileDialog files;
    RecordedMessages messages;
    CMainMenuDlg menu;
    QString caption;
    RunModal(menu, [&] {
      // Registered before the drop, because it is the drop that makes the effect dialog open.
      WhenNextDialogOpens([&](CDialog& dialog) { caption = dialog.windowTitle(); });
      QVERIFY(DropOn(menu, kWideSpaceButton, {QUrl::fromLocalFile(m_sourceFlac)}));
      QTRY_COMPARE(caption, QString("ワイドスペース"));
    });
    QCOMPARE(messages.Texts(), QStringList());
    // These are the values of two.wav, which the FLAC file was made from, so the samples came
    // through the conversion with their count and size unchanged.
    QCOMPARE(g_sourceWave.FrameCount(), size_t{400});
    QCOMPARE(g_sourceWave.BitsPerSample(), uint16_t{8});
  }

  void theCommandLineChoosesTheFileForTheFirstOpenDialog_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expectedStart");
    const QString file = m_sourceA;
    // The program's own name comes first, as in argv; only what follows it can name a file.
    QTest::newRow("a path") << QStringList{"orbelle", file} << file;
    QTest::newRow("a file URL") << QStringList{"orbelle", QUrl::fromLocalFile(file).toString()}
                                << file;
    // The path is relative to the current folder, yet the dialog has to start at the absolute one.
    QTest::newRow("a relative path")
        << QStringList{"orbelle", QDir::current().relativeFilePath(file)} << file;
    QTest::newRow("no file") << QStringList{"orbelle"} << QString();
  }

  void theCommandLineChoosesTheFileForTheFirstOpenDialog() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expectedStart);
    ChooseFileFromCommandLine(arguments);
    ScriptedFileDialog files;
    files.Answer(std::nullopt);
    CMainMenuDlg menu;
    // The click asks for a source file, and the queued nullopt cancels it, so one request is
    // recorded and no effect gets a file.
    RunModal(menu, [&] { Click(menu, kWideSpaceButton); });
    QCOMPARE(files.Requests().size(), size_t{1});
    // A chosen file gives the whole path as the start, where a remembered folder would give the
    // folder alone.
    QCOMPARE(files.Requests().front().startAt, expectedStart);
  }

  void aFileDroppedOnAnEffectButtonOpensThatEffectAtOnce() {
    ScriptedFileDialog files;
    RecordedMessages messages;
    CMainMenuDlg menu;
    QString caption;
    // Starts as true so that the check after the run also fails when the callback was never
    // called.
    bool secondDropTaken = true;
    RunModal(menu, [&] {
      WhenNextDialogOpens([&](CDialog& dialog) {
        caption = dialog.windowTitle();
        // Under an effect dialog the menu takes no file: the open dialog's source and result
        // stay as they are.
        secondDropTaken = DropOn(menu, kWideSpaceButton, {QUrl::fromLocalFile(m_sourceA)});
        // Lets queued events run first, so an effect dialog opened late by the second drop would
        // show up in the next check.
        QCoreApplication::processEvents();
        QCOMPARE(CDialog::Innermost(), &dialog);
      });
      QVERIFY(DropOn(menu, kWideSpaceButton, {QUrl::fromLocalFile(m_sourceC)}));
      QTRY_COMPARE(caption, QString("ワイドスペース"));
    });
    QVERIFY(!secondDropTaken);
    // The drop supplies the file, so the open dialog must not appear at all.
    QCOMPARE(files.Requests().size(), size_t{0});
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(g_sourceWave.FrameCount(), size_t{400});
    // The result wave has been given the source's length, so it is ready for the effect and not
    // left over from another file.
    QCOMPARE(g_resultWave.FrameCount(), size_t{400});

    // It counts as the last file opened.
    files.Answer(std::nullopt);
    QCOMPARE(AskWaveFileToOpen(), std::nullopt);
    // The start is the folder c and not two.wav itself: the dropped file was opened, so it no
    // longer waits as a chosen one.
    QCOMPARE(files.Requests().back().startAt, m_folder.filePath("c"));
  }

  void aFileDroppedElsewhereIsChosenForTheNextOpenDialog_data() {
    QTest::addColumn<int>("target");
    QTest::newRow("the dialog's face") << int(kNoControlId);
    // A button that belongs to no effect has to behave like the bare dialog.
    QTest::newRow("the Help button") << kHelpButton;
  }

  void aFileDroppedElsewhereIsChosenForTheNextOpenDialog() {
    QFETCH(int, target);
    ScriptedFileDialog files;
    files.Answer(std::nullopt);
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      QVERIFY(DropOn(menu, target, {QUrl::fromLocalFile(m_sourceA)}));
      QCoreApplication::processEvents();
      // The drop was taken, but after the pending events the menu is still on top, so nothing
      // opened. The file only shows in the request made by the click that follows.
      QCOMPARE(CDialog::Innermost(), &menu);
      Click(menu, kWideSpaceButton);
    });
    QCOMPARE(files.Requests().size(), size_t{1});
    QCOMPARE(files.Requests().front().startAt, m_sourceA);
  }

  void aDroppedFileThatIsRefusedGetsLoadsMessage_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("refusal");
    const QString text = m_folder.filePath("notes.txt");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain words\n");
    file.close();
    // The space in the name shows that the commands offered in the message quote their paths.
    const QString sixChannels = m_folder.filePath("six channels.wav");
    WriteTestWave(sixChannels, 6, 8000, 16, 100);
    // The refusal column holds what follows the path, as the test puts the source's path in front
    // of it.
    QTest::newRow("not a WAV file") << text
                                    << " はWAVファイルではありません\nこのファイルの形式: "
                                       "libsndfile でも読めない形式（Format not recognised.）";
    // The offered output name is the source's with -stereo before the extension, so the command
    // does not write over its own input.
    const QString mixedDown = m_folder.filePath("six channels-stereo.wav");
    QTest::newRow("more than two channels")
        << sixChannels
        << " は対応していない形式です\nこのファイルの形式: 6 チャンネル・16 ビット PCM\n"
           "sox か ffmpeg でステレオにまとめると使えます: sox '" +
               sixChannels + "' -c 2 '" + mixedDown + "' または ffmpeg -i '" + sixChannels +
               "' -ac 2 '" + mixedDown + "'";
  }

  void aDroppedFileThatIsRefusedGetsLoadsMessage() {
    QFETCH(QString, source);
    QFETCH(QString, refusal);
    RecordedMessages messages;
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      // Should an effect dialog be on top when this fires, it is closed so that the run can go on
      // to the checks.
      QTimer::singleShot(0, [&] {
        if (CDialog::Innermost() != &menu) CDialog::Innermost()->done(-1);
      });
      QVERIFY(DropOn(menu, kWideSpaceButton, {QUrl::fromLocalFile(source)}));
      // The message may come after the drop event has returned, so this keeps events running until
      // it is there.
      QTRY_COMPARE(messages.Texts().size(), qsizetype{1});
      QCOMPARE(CDialog::Innermost(), &menu);
    });
    QCOMPARE(messages.Texts(), QStringList{source + refusal});
  }

  // Each drag is refused on the enter event, over a button that takes a single local file, so only
  // the list of URLs can be the reason: two files, a web address, and no URL.
  void dragsOfSeveralFilesOrOfNoLocalFileAreRefused() {
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      QVERIFY(!DropOn(menu, kWideSpaceButton,
                      {QUrl::fromLocalFile(m_sourceA), QUrl::fromLocalFile(m_sourceC)}));
      QVERIFY(!DropOn(menu, kWideSpaceButton, {QUrl("https://example.org/a.wav")}));
      QVERIFY(!DropOn(menu, kWideSpaceButton, {}));
    });
  }

 private:
  // Holds every file the tests write; Qt deletes the folder when the test object goes.
  QTemporaryDir m_folder;
  QString m_sourceA;
  QString m_sourceFlac;
  QString m_sourceC;
};

QTEST_MAIN(FileChoiceTest)
#include "FileChoiceTest.moc"
