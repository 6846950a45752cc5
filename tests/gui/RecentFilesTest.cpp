// The main menu's window menu lists the last five source files, newest first, across runs; one
// chosen there is where the next open dialog starts, selected.
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "GuiTestSupport.h"
#include "app/MainMenuDlg.h"
#include "app/RecentFiles.h"
#include "dialogs/WaveFileDialogs.h"

namespace {

// Loads files through the main menu dialog and reads the result from two sides: the texts of its
// window menu and the stored list from RecentFiles. The list outlives a dialog, so a second
// CMainMenuDlg stands for a later run. init gives each test a new configuration and forgets the
// wave file folders, so no test sees another's files.
constexpr int kWideSpaceButton = 1000;

QStringList WindowMenuTexts(CMainMenuDlg& menu) {
  QStringList texts;
  for (const WindowMenuItem& item : menu.GetSystemMenu().Items()) texts << item.text;
  return texts;
}

}  // namespace

class RecentFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    for (int i = 1; i <= 6; ++i) {
      m_files << m_folder.filePath(QString("s%1 & co.wav").arg(i));
      WriteTestWave(m_files.back(), 2, 8000, 16, 100);
    }
  }

  void init() {
    m_configuration.emplace();
    ForgetWaveFileFolders();
  }

  void theListKeepsTheLastFiveNewestFirst() {
    {
      CMainMenuDlg menu;
      RunModal(menu, [&] {
        // With no file loaded the menu has its three fixed entries, which is why the file part is
        // read from index 3 on.
        QCOMPARE(WindowMenuTexts(menu).size(), 3);
        for (const QString& file : m_files) QVERIFY(menu.LoadSourceFile(file.toStdString()));
        // Loading 0 to 5 leaves 5, 4, 3, 2, 1; loading 2 again moves it to the front without a
        // double, giving 2, 5, 4, 3, 1.
        QVERIFY(menu.LoadSourceFile(m_files[2].toStdString()));
        QCOMPARE(WindowMenuTexts(menu).mid(3),
                 QStringList({"", "&1 " + Shown(2), "&2 " + Shown(5), "&3 " + Shown(4),
                              "&4 " + Shown(3), "&5 " + Shown(1)}));
      });
    }
    // A later run starts with the same list.
    QCOMPARE(RecentFiles(),
             QStringList({m_files[2], m_files[5], m_files[4], m_files[3], m_files[1]}));
    CMainMenuDlg again;
    RunModal(again, [&] { QCOMPARE(WindowMenuTexts(again).size(), 3 + 1 + kRecentFileCount); });
  }

  void aFileThatFailsToLoadIsNotListed() {
    const QString missing = m_folder.filePath("missing.wav");
    RecordedMessages messages;
    CMainMenuDlg menu;
    RunModal(menu, [&] { QVERIFY(!menu.LoadSourceFile(missing.toStdString())); });
    QCOMPARE(RecentFiles(), QStringList());
  }

  void aFileChosenThereStartsTheNextOpenDialog() {
    NoteRecentFile(m_files[0]);
    NoteRecentFile(m_files[1]);
    ScriptedFileDialog files;
    // No file is chosen in the dialog; only the place where it starts matters here.
    files.Answer(std::nullopt);
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      QTimer::singleShot(0, [] {
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(popup != nullptr);
        // Entries 0 to 2 are fixed, 3 is the separator, 4 the newest file and 5 the one before it,
        // m_files[0].
        QAction* second = popup->actions().at(5);
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(second).center());
      });
      menu.ShowSystemMenu(menu.mapToGlobal(QPoint(5, 5)));
      Click(menu, kWideSpaceButton);
    });
    QCOMPARE(files.Requests().size(), size_t{1});
    QCOMPARE(files.Requests().front().startAt, m_files[0]);
  }

 private:
  // A single ampersand in a menu text marks the access key, so one in a file name is doubled.
  QString Shown(int index) const { return QString(m_files[index]).replace("&", "&&"); }

  QTemporaryDir m_folder;
  std::optional<ScratchConfigHome> m_configuration;
  QStringList m_files;
};

QTEST_MAIN(RecentFilesTest)
#include "RecentFilesTest.moc"
