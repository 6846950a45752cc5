// The main menu: each effect button asks for a file, loads it, prepares the result and opens
// its dialog at start values, describing the file loaded last; cancelling or a file that is not
// WAV changes nothing; the window menu's About item; Help and F1.
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWindow>

#include "GuiTestSupport.h"
#include "app/AboutDlg.h"
#include "app/EffectApp.h"
#include "app/MainMenuDlg.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "effects/EffectRegistry.h"
#include "platform/HelpWindow.h"
#include "soundview/SoundViewWindow.h"
#include "templates/EffectDialogTable.h"

namespace {

// The QByteArray constructor copies the samples, so a snapshot taken before a click keeps its old
// contents when the global wave is refilled, and two snapshots compare by value.
QByteArray Bytes(const CWaveBuffer& wave) {
  return {reinterpret_cast<const char*>(wave.Data()), static_cast<qsizetype>(wave.ByteLength())};
}

// Runs the popup menu that opens next: checks its texts, then chooses the item at index.
void ChooseFromNextMenu(const QStringList& expectedTexts, int index) {
  // Has to be called before the menu opens: the zero timer fires once events are processed again,
  // which is inside the popup's own loop. By then this function has returned, so the texts and the
  // index are captured by value.
  QTimer::singleShot(0, [expectedTexts, index] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QStringList texts;
    for (const QAction* action : menu->actions()) {
      // A separator is written as "-" and keeps its place in the list, so the index counts
      // separators too: in kMainWindowMenu the About item is 2, not 1.
      texts.append(action->isSeparator() ? QString("-") : action->text());
    }
    QCOMPARE(texts, expectedTexts);
    QAction* chosen = menu->actions().at(index);
    // The item is chosen by a real click at the centre of its rectangle, in the menu's own
    // coordinates. This also closes the popup, so the call that opened it can return.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
  });
}

// The texts are compared exactly, including the tab before the shortcut and the half-width
// characters. Recent files would add further entries, so a test that uses this list needs a
// configuration without them.
const QStringList kMainWindowMenu = {"閉じる(&C)\tAlt+F4", "-", "ﾊﾞｰｼﾞｮﾝ情報(ZELMO101) (&A)..."};

}  // namespace

// The source files are written once in initTestCase and shared by the tests, while each test
// creates its own CMainMenuDlg and, except for the icon test, drives it inside RunModal. Loaded
// sound lives in the globals g_sourceWave and g_resultWave, which outlast a test. File answers and
// the handler for the next dialog must be set up before the click that needs them. A failing
// QVERIFY or QCOMPARE inside a lambda leaves just that lambda, so outcomes are also recorded in
// locals and compared after RunModal.
class MainMenuTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs before the tests and before their _data functions, so the paths set here can already be
  // used in table rows. If a check fails here, Qt Test does not run the tests.
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    m_stereo = m_folder.filePath("stereo.wav");
    m_mono8 = m_folder.filePath("mono8.wav");
    WriteTestWave(m_stereo, 2, 22050, 16, 1500);
    WriteTestWave(m_mono8, 1, 11025, 8, 900);
    m_notWave = m_folder.filePath("notes.txt");
    QFile text(m_notWave);
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a RIFF file at all\n");
    m_emptyData = m_folder.filePath("empty data.wav");
    // Zero frames give a WAV file whose header is complete but whose data chunk is empty.
    WriteTestWave(m_emptyData, 2, 22050, 16, 0);
    // 20-bit stereo: the bits per sample at byte 34, the block align at 32.
    m_20Bits = m_folder.filePath("20 bits.wav");
    WriteTestWave(m_20Bits, 2, 22050, 16, 1500);
    // ReadWrite keeps the existing contents; opening with WriteOnly alone would truncate the file
    // before the patch.
    QFile wide(m_20Bits);
    QVERIFY(wide.open(QIODevice::ReadWrite));
    QVERIFY(wide.seek(32));
    // Two little-endian 16-bit fields: 06 00 is a block align of 6 (2 channels of 3 bytes) and 14
    // 00 is 20 bits. The explicit length 4 is needed because the bytes contain zeros, at which a
    // plain C string would end.
    wide.write(QByteArray("\x06\x00\x14\x00", 4));
    m_sixChannels = m_folder.filePath("6 channels.wav");
    WriteTestWave(m_sixChannels, 6, 11025, 8, 300);
    m_cutShort = m_folder.filePath("cut short.wav");
    WriteTestWave(m_cutShort, 2, 22050, 16, 1500);
    // Keeps the 44-byte header, 1000 whole frames of 4 bytes (2 channels of 16 bits) and 3 bytes
    // of a further frame: 4047 bytes in all. The header is not rewritten, so it still announces
    // 1500 frames, and the loader is expected to arrive at 1000.
    QVERIFY(QFile::resize(m_cutShort, 44 + 1000 * 4 + 3));
  }

  // The first click loads a real file, so that the second one, whose file dialog is cancelled, has
  // loaded sound that it could damage. The snapshots are taken between the two clicks.
  void cancellingTheOpenDialogChangesNothing() {
    ScriptedFileDialog files;
    files.Answer(m_stereo);
    files.Answer(std::nullopt);
    RecordedMessages messages;
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      WhenNextDialogOpens([](CDialog&) {});
      Click(menu, 1000);
      const QByteArray source = Bytes(g_sourceWave);
      const QByteArray result = Bytes(g_resultWave);
      Click(menu, 1000);  // this time the file dialog is cancelled
      QCOMPARE(CDialog::Innermost(), &menu);
      QVERIFY(menu.isEnabled());
      QVERIFY(Bytes(g_sourceWave) == source);
      QVERIFY(Bytes(g_resultWave) == result);
    });
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(files.Requests().size(), size_t{2});
    // The last request belongs to the cancelled dialog; its mode, extension and filters are
    // checked here for the Open case.
    const FileDialogRequest& request = files.Requests().back();
    QCOMPARE(request.mode, FileDialogMode::Open);
    QCOMPARE(request.defaultExtension, QString("wav"));
    QCOMPARE(request.filters.size(), size_t{3});
    QCOMPARE(request.filters[0].label, QString("WAVE ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV)"));
    QCOMPARE(request.filters[1].label, QString(" すべてのファイル (*.*)"));
    QVERIFY(IsOtherSoundFilesFilter(request.filters[2]));
  }

  void aFileThatIsNotWaveIsReportedAndOpensNothing() {
    ScriptedFileDialog files;
    files.Answer(m_stereo);
    files.Answer(m_notWave);
    RecordedMessages messages;
    CMainMenuDlg menu;
    // Counts dialogs over both clicks. The first file has to open one, so a final value of 1 means
    // that the second file opened none.
    int dialogsOpened = 0;
    RunModal(menu, [&] {
      WhenNextDialogOpens([&](CDialog&) { ++dialogsOpened; });
      Click(menu, 1003);
      const QByteArray result = Bytes(g_resultWave);
      // Looks for a dialog above the menu during the second click. Were one to open, the timer
      // would fire inside its modal loop; otherwise it fires in the processEvents call below.
      QTimer::singleShot(0, [&] {
        if (CDialog::Innermost() != &menu) ++dialogsOpened;
      });
      Click(menu, 1003);
      // Lets the timer above fire now, while the locals it captured by reference still exist.
      QCoreApplication::processEvents();
      QVERIFY(Bytes(g_resultWave) == result);
    });
    QCOMPARE(dialogsOpened, 1);
    QCOMPARE(
        messages.Texts(),
        QStringList{m_notWave + " はWAVファイルではありません" +
                    "\nこのファイルの形式: libsndfile でも読めない形式（Format not recognised.）"});
    QCOMPARE(messages.All().front().caption, menu.windowTitle());
  }

  // Each row gives a file, the exact messages expected and whether an effect dialog should open.
  // An empty message list means that nothing may be shown, which holds both for a silent refusal
  // and for a silent load.
  void oddFilesAreTreatedByWhatLoadFound_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("opens");
    QTest::newRow("empty data chunk: refused without a word")
        << m_emptyData << QStringList() << false;
    QTest::newRow("20 bits: what the file holds, without the command line's hint")
        << m_20Bits
        << QStringList{m_20Bits + " は対応していない形式です\nこのファイルの形式: 20 ビット PCM"}
        << false;
    // The suggested output name is the source name with "-stereo" before the extension. The
    // expected commands put both paths in single quotes, as these file names contain spaces.
    const QString mixedDown = m_folder.filePath("6 channels-stereo.wav");
    QTest::newRow("6 channels: their count and the mix-down that makes the file usable")
        << m_sixChannels
        << QStringList{m_sixChannels +
                       " は対応していない形式です\nこのファイルの形式: 6 チャンネル・8 ビット PCM\n"
                       "sox か ffmpeg でステレオにまとめると使えます: sox '" +
                       m_sixChannels + "' -c 2 '" + mixedDown + "' または ffmpeg -i '" +
                       m_sixChannels + "' -ac 2 '" + mixedDown + "'"}
        << false;
    QTest::newRow("cut short: loads silently") << m_cutShort << QStringList() << true;
  }

  void oddFilesAreTreatedByWhatLoadFound() {
    QFETCH(QString, file);
    QFETCH(QStringList, messages);
    QFETCH(bool, opens);
    ScriptedFileDialog files;
    files.Answer(file);
    RecordedMessages shown;
    CMainMenuDlg menu;
    bool opened = false;
    RunModal(menu, [&] {
      // The handler is set up just for a file that should open a dialog. It notes the opening and
      // leaves with Esc, so that the click can return to the menu.
      if (opens) {
        WhenNextDialogOpens([&](CDialog&) {
          opened = true;
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
      }
      Click(menu, 1000);
      QCoreApplication::processEvents();
      QCOMPARE(CDialog::Innermost(), &menu);
    });
    QCOMPARE(opened, opens);
    QCOMPARE(shown.Texts(), messages);
    // The cut file holds 1000 whole frames; the 3 bytes after them must not count as another.
    if (opens) QCOMPARE(g_sourceWave.FrameCount(), 1000u);
  }

  void everyEffectOpensItsDialogAtStartValuesThenAtTheLastOnes_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("source");
    for (const EffectDescriptor* effect : AllEffects()) {
      QTest::newRow(effect->cliName) << effect->cliName << m_stereo;
    }
    // An extra row for what the stereo source does not reach: 8-bit silence, and a mono source
    // whose result must still have two channels.
    QTest::newRow("wide-space, 8-bit mono") << "wide-space" << m_mono8;
  }

  void everyEffectOpensItsDialogAtStartValuesThenAtTheLastOnes() {
    QFETCH(QString, effect);
    QFETCH(QString, source);
    const EffectDescriptor& descriptor = *FindEffect(effect.toStdString());
    ScriptedFileDialog files;
    files.Answer(source);
    files.Answer(source);
    RecordedMessages messages;
    // Without settings of its own yet, each dialog opens at its start positions.
    QTemporaryDir configuration;
    const QByteArray previousConfiguration = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", configuration.path().toUtf8());
    // Restores the variable on early returns as well. The guard is declared after the temporary
    // folder and so runs before that folder is deleted.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", previousConfiguration); });
    // Captured by reference and updated between the two openings: the first dialog is compared
    // with the start values, the second with whatever the first one was left at.
    ParameterValues expected = StartValues(descriptor);
    CMainMenuDlg menu;
    int opened = 0;
    RunModal(menu, [&] {
      for (int time = 0; time < 2; ++time) {
        WhenNextDialogOpens([&](CDialog& opening) {
          ++opened;
          auto* dialog = dynamic_cast<CEffectDlg*>(&opening);
          QVERIFY(dialog != nullptr);
          QCOMPARE(&dialog->Effect(), &descriptor);
          QCOMPARE(dialog->windowTitle(), QString::fromUtf8(descriptor.name.japanese));
          // Either sign is enough to show that the menu is blocked: it is disabled, or it is no
          // longer the active window.
          QVERIFY(!menu.isEnabled() || !menu.isActiveWindow());
          const ParameterValues values = dialog->ReadControls();
          QCOMPARE(values.size(), expected.size());
          for (size_t i = 0; i < values.size(); ++i) {
            QCOMPARE(values[i].position, expected[i].position);
            QCOMPARE(values[i].points, expected[i].points);
          }
          // The result is stereo whatever the source is, while sample rate, bit depth and frame
          // count follow the source.
          QCOMPARE(g_resultWave.Channels(), 2);
          QCOMPARE(g_resultWave.SampleRate(), g_sourceWave.SampleRate());
          QCOMPARE(g_resultWave.BitsPerSample(), g_sourceWave.BitsPerSample());
          QCOMPARE(g_resultWave.FrameCount(), g_sourceWave.FrameCount());
          // 8-bit WAV samples are unsigned with their midpoint at 128, while 16-bit samples are
          // signed and silent at 0. Filling the whole expected array with this one byte therefore
          // works for both depths.
          const char silence = g_resultWave.BitsPerSample() == 8 ? char(128) : char(0);
          QVERIFY(Bytes(g_resultWave) ==
                  QByteArray(static_cast<qsizetype>(g_resultWave.ByteLength()), silence));
          // Moved now, they must be where they were left next time.
          for (QSlider* slider : dialog->findChildren<QSlider*>())
            slider->setValue(slider->minimum());
          // Read back after the sliders were moved to their minimum, and before Esc closes the
          // dialog. These values are what the second opening must show.
          expected = dialog->ReadControls();
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        Click(menu, DialogFactsOf(descriptor).buttonId);
      }
    });
    QCOMPARE(opened, 2);
    QCOMPARE(messages.Texts(), QStringList());
  }

  // The copied command line and the sound view describe the file loaded last, not one loaded
  // before it, whichever order they come in.
  void theDialogDescribesTheFileLoadedLast_data() {
    QTest::addColumn<QStringList>("files");
    QTest::newRow("limited, then within full scale") << QStringList{"limited.wav", "within.wav"};
    QTest::newRow("within full scale, then limited") << QStringList{"within.wav", "limited.wav"};
  }

  void theDialogDescribesTheFileLoadedLast() {
    QFETCH(QStringList, files);
    // Full scale is 2^23 here. Of the four samples in limited.wav, fullScale + 1, -fullScale - 1
    // and 2 * fullScale lie outside and 5 lies inside, hence the expected count of 3. In
    // within.wav the values exactly at plus and minus full scale must not be counted.
    const int fullScale = 8'388'608;
    const QMap<QString, QString> limitedText = {
        {"limited.wav", "   フルスケールを超えて制限したサンプル: 3"}, {"within.wav", ""}};
    WriteFloatTestWave(m_folder.filePath("limited.wav"),
                       {fullScale + 1, -fullScale - 1, 2 * fullScale, 5});
    WriteFloatTestWave(m_folder.filePath("within.wav"), {fullScale, -fullScale, 0, 1000});
    ScriptedFileDialog fileDialog;
    for (const QString& file : files) fileDialog.Answer(m_folder.filePath(file));
    RecordedMessages messages;
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      for (const QString& file : files) {
        // The name of the file that is not being loaded in this round. On the second round it is
        // the earlier file, so finding it in the command line would mean stale data.
        const QString other = files.first() == file ? files.last() : files.first();
        WhenNextDialogOpens([&](CDialog& opening) {
          // A cast to a reference throws std::bad_cast if some other dialog opened, so there is no
          // null case to check.
          auto& dialog = dynamic_cast<CEffectDlg&>(opening);
          const QString line = dialog.CommandLine();
          QVERIFY2(line.contains(m_folder.filePath(file)), qPrintable(line));
          QVERIFY2(!line.contains(other), qPrintable(line));
          SoundViewWindow& view = dialog.SoundViewNow();
          QCOMPARE(view.SourceFacts(),
                   "長さ 0:00:00.000   8000 Hz  32 ビット  ステレオ" + limitedText[file]);
          // Collects the labels that begin as the source title does. Comparing the whole list
          // demands exactly one such label, so a title left from the earlier file fails the test
          // just as a missing one does.
          QStringList titles;
          for (const QLabel* label : view.findChildren<QLabel*>()) {
            if (label->text().startsWith("元の音")) titles.append(label->text());
          }
          QCOMPARE(titles, QStringList{"元の音: " + file});
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        Click(menu, 1000);
      }
    });
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(fileDialog.Requests().size(), size_t{2});
  }

  // The surround effect appears with both kinds of source, which shows that the refusal depends on
  // the mono file. The wide-space row shows that mono by itself is not a reason to refuse.
  void theStereoEffectsRefuseAMonoSourceAsItIsChosen_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<bool>("mono");
    QTest::addColumn<bool>("refused");
    QTest::newRow("power-up stereo, mono") << "power-stereo" << true << true;
    QTest::newRow("surround, mono") << "surround" << true << true;
    QTest::newRow("surround, stereo") << "surround" << false << false;
    QTest::newRow("wide space, mono") << "wide-space" << true << false;
  }

  void theStereoEffectsRefuseAMonoSourceAsItIsChosen() {
    QFETCH(QString, effect);
    QFETCH(bool, mono);
    QFETCH(bool, refused);
    ScriptedFileDialog files;
    files.Answer(mono ? m_mono8 : m_stereo);
    RecordedMessages messages;
    CMainMenuDlg menu;
    bool opened = false;
    // Closes whatever effect dialog opens, so that the script goes on either way.
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
      CDialog* innermost = CDialog::Innermost();
      // Ticks that find no dialog, or just the menu, do nothing. Without this test the timer would
      // close the menu itself.
      if (innermost == nullptr || innermost == &menu) return;
      opened = true;
      innermost->reject();
    });
    // The timer repeats every 10 ms because a single tick could come before the effect dialog is
    // open.
    closer.start(10);
    RunModal(menu, [&] {
      Click(menu, DialogFactsOf(*FindEffect(effect.toStdString())).buttonId);
      QCOMPARE(CDialog::Innermost(), &menu);
    });
    QCOMPARE(opened, !refused);
    QCOMPARE(messages.Texts(),
             refused ? QStringList("モノラル音声には効果がありません") : QStringList());
  }

  // Sends the blocked menu a click on another effect button and an Esc. The effect dialog must
  // stay innermost and the menu visible.
  void theMainMenuIsBlockedWhileAnEffectDialogIsOpen() {
    ScriptedFileDialog files;
    files.Answer(m_stereo);
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      WhenNextDialogOpens([&](CDialog& effect) {
        QVERIFY(QApplication::activeModalWidget() == &effect);
        // Through the window system, as a user's click and key reach a window.
        QWindow* window = menu.windowHandle();
        // A button's geometry is relative to the menu, so its centre can be used directly as a
        // position in the menu's window. Events sent straight to the widget would bypass the modal
        // blocking that is tested here.
        QTest::mouseClick(window, Qt::LeftButton, {}, menu.GetDlgItem(1001)->geometry().center());
        QTest::keyClick(window, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QCOMPARE(CDialog::Innermost(), &effect);
        QVERIFY(menu.isVisible());
      });
      Click(menu, 1000);
    });
    // One request means that the click on the second effect button never reached the point of
    // asking for a file.
    QCOMPARE(files.Requests().size(), size_t{1});
  }

  void theAboutBoxComesFromTheWindowMenu_data() {
    QTest::addColumn<bool>("fromKeyboard");
    QTest::newRow("right click") << false;
    QTest::newRow("Alt+Space") << true;
  }

  void theAboutBoxComesFromTheWindowMenu() {
    QFETCH(bool, fromKeyboard);
    // Without recent files, which would follow the About item.
    const ScratchConfigHome configuration;
    CMainMenuDlg menu;
    QString aboutCaption;
    RunModal(menu, [&] {
      // Two things are prepared before the window menu opens: this handler for the About box, and
      // below it the choice from the popup. The handler closes the box with Enter, the caption
      // having been saved first for the comparison at the end.
      WhenNextDialogOpens([&](CDialog& about) {
        aboutCaption = about.windowTitle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!about.isVisible());
      });
      ChooseFromNextMenu(kMainWindowMenu, 2);
      if (fromKeyboard) {
        QTest::keyClick(&menu, Qt::Key_Space, Qt::AltModifier);
      } else {
        // Free area: between the first row of buttons and the separator.
        const QPoint free(10, menu.GetDlgItem(1000)->geometry().bottom() + 5);
        // sendEvent delivers synchronously and does not take ownership, so the event can live on
        // the stack. It carries the point in the menu's coordinates and the same point on the
        // screen.
        QContextMenuEvent click(QContextMenuEvent::Mouse, free, menu.mapToGlobal(free));
        QCoreApplication::sendEvent(&menu, &click);
      }
      // Guards against the wrong item having been chosen: Close, in the same popup, would have
      // ended the menu.
      QVERIFY(menu.isVisible());
    });
    QCOMPARE(aboutCaption, QString("ﾊﾞｰｼﾞｮﾝ情報 ZELMO100"));
  }

  // In English the About item and box name the program as its windows and manual do.
  void theEnglishAboutNamesTheProgram() {
    SpeakLanguage(Language::English);
    // The language is shared by the whole program, so it is reset even if a check returns early.
    // Being declared before the dialogs, the guard runs after they are destroyed.
    const auto speakJapanese = qScopeGuard([] { SpeakLanguage(Language::Japanese); });
    const ScratchConfigHome configuration;
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      // About is the last item as long as no recent files follow it, which the scratch
      // configuration ensures.
      QCOMPARE(menu.GetSystemMenu().Items().back().text, QString("&About Orbelle..."));
    });
    CAboutDlg about;
    // Create builds the title and labels without a modal loop, which is all that these comparisons
    // need.
    about.Create();
    QCOMPARE(about.windowTitle(), QString("About Orbelle"));
    QStringList labels;
    for (const QLabel* label : about.findChildren<QLabel*>()) labels << label->text();
    QVERIFY2(labels.contains("Orbelle Version 1.01"), qPrintable(labels.join('|')));
  }

  void aRightClickOnAButtonOpensNoMenu() {
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      QWidget* button = menu.GetDlgItem(1000);
      const QPoint onButton = button->geometry().center();
      QContextMenuEvent click(QContextMenuEvent::Mouse, onButton, menu.mapToGlobal(onButton));
      // The event goes to the menu itself with a position that lies over a button, so the dialog
      // has to tell from the position alone that this is not free area.
      QCoreApplication::sendEvent(&menu, &click);
      QCOMPARE(QApplication::activePopupWidget(), nullptr);
    });
  }

  void exitAndEscEndTheMainMenu_data() {
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("Exit") << false;
    QTest::newRow("Esc") << true;
  }

  // Both ways out must end the modal loop with the same result, kIdCancel.
  void exitAndEscEndTheMainMenu() {
    QFETCH(bool, byEsc);
    CMainMenuDlg menu;
    const int result = RunModal(menu, [&] {
      if (byEsc) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      } else {
        Click(menu, 2);
      }
    });
    QCOMPARE(result, kIdCancel);
  }

  void theIconIsSetInBothSizes() {
    CMainMenuDlg menu;
    // The dialog is created but never run, since the icon can be read without showing the window.
    menu.Create();
    const QList<QSize> sizes = menu.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(16, 16)));
  }

  void helpSaysSoWhenTheDocumentIsMissing() {
    CEffectApp application;
    // Clears away a document that an earlier run may have left beside the program. The return
    // value is not needed, because a missing file is the state wanted here.
    QFile::remove(HelpBesideProgram());
    RecordedMessages messages;
    CMainMenuDlg menu;
    RunModal(menu, [&] { Click(menu, 1048); });
    QCOMPARE(messages.All().size(), size_t{1});
    QVERIFY(messages.All().front().text.startsWith("ヘルプファイルが見つかりません。"));
    QVERIFY(messages.All().front().text.contains(HelpBesideProgram()));
    QCOMPARE(HelpWindow(), nullptr);
  }

  void helpAndF1OpenTheDocumentAtItsContents_data() {
    QTest::addColumn<bool>("byF1");
    QTest::newRow("Help button") << false;
    QTest::newRow("F1") << true;
  }

  void helpAndF1OpenTheDocumentAtItsContents() {
    QFETCH(bool, byF1);
    CEffectApp application;
    QFile help(HelpBesideProgram());
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write(
        "<html><head><title>orbelle ヘルプ</title></head><body><h1 id=\"contents\">目次"
        "</h1><p>本文</p></body></html>");
    // Closing flushes the buffered text to disk; the help window opens the file while this QFile
    // object is still in scope.
    help.close();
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
      QCOMPARE(browser->windowTitle(), QString("orbelle ヘルプ"));
      QVERIFY(browser->toPlainText().contains("目次"));
      // A scroll value of 0 means that the document is shown from its top, where the contents
      // heading stands.
      QCOMPARE(browser->verticalScrollBar()->value(), 0);
    });
    QCOMPARE(messages.Texts(), QStringList());
    // The help window and the document are not owned by the menu dialog, so both are removed here
    // to keep them from later tests.
    CloseHelpWindow();
    QFile::remove(HelpBesideProgram());
  }

  // The help in the program's language, the Japanese one when there is no English edition;
  // Esc closes the help window.
  void helpSpeaksTheProgramsLanguageAndClosesOnEsc_data() {
    QTest::addColumn<int>("languageNumber");
    QTest::addColumn<bool>("englishExists");
    QTest::addColumn<QString>("title");
    QTest::newRow("Japanese") << static_cast<int>(Language::Japanese) << true << "目次";
    QTest::newRow("English") << static_cast<int>(Language::English) << true << "Contents";
    QTest::newRow("English, none written")
        << static_cast<int>(Language::English) << false << "目次";
  }

  // Each edition has its heading as its title, so the window title tells which file was opened.
  // With English chosen and no English file written, the expected title is the Japanese one.
  void helpSpeaksTheProgramsLanguageAndClosesOnEsc() {
    QFETCH(int, languageNumber);
    QFETCH(bool, englishExists);
    QFETCH(QString, title);
    const QString english = QCoreApplication::applicationFilePath() + ".en.html";
    // The QFile is local to the lambda, so the text is flushed and the file closed before anything
    // tries to read it.
    const auto writeHelp = [](const QString& path, const QString& heading) {
      QFile help(path);
      QVERIFY(help.open(QIODevice::WriteOnly));
      help.write(
          ("<html><head><title>" + heading + "</title></head><body></body></html>").toUtf8());
    };
    writeHelp(HelpBesideProgram(), "目次");
    if (englishExists) writeHelp(english, "Contents");
    SpeakLanguage(static_cast<Language>(languageNumber));
    CEffectApp application;
    CMainMenuDlg menu;
    RunModal(menu, [&] {
      Click(menu, 1048);
      QTextBrowser* browser = HelpWindow();
      QVERIFY(browser != nullptr);
      QCOMPARE(browser->windowTitle(), title);
      // Key input depends on the active window, so the test waits for the help window to become
      // active before sending Esc.
      QVERIFY(QTest::qWaitForWindowActive(browser));
      QTest::keyClick(browser, Qt::Key_Escape);
      QCOMPARE(HelpWindow(), nullptr);
    });
    SpeakLanguage(Language::Japanese);
    CloseHelpWindow();
    QFile::remove(HelpBesideProgram());
    // Does nothing in the row where no English edition was written.
    QFile::remove(english);
  }

 private:
  // Appends to the full path of the test program, so a program named MainMenuTest has its help in
  // MainMenuTest.html in the same folder.
  static QString HelpBesideProgram() { return QCoreApplication::applicationFilePath() + ".html"; }

  // Deletes the folder and the sources in it when the test object is destroyed.
  QTemporaryDir m_folder;
  QString m_stereo;
  QString m_mono8;
  QString m_notWave;
  QString m_emptyData;
  QString m_20Bits;
  QString m_sixChannels;
  QString m_cutShort;
};

// Supplies main, which creates the QApplication and runs the private slots. The moc file included
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(MainMenuTest)
#include "MainMenuTest.moc"
