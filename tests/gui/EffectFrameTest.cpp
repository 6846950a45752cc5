// The effect dialog frame against its state table, with the device double: Build, Play, Stop,
// the end-of-playback notice and a late one, the refused ways out while playing, Build while
// playing, and a device that cannot be opened.
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "audio/GlobalWaves.h"
#include "dialogs/EchoEffectDlg.h"
#include "dialogs/EffectDialogs.h"
#include "effects/HallEcho.h"
#include "effects/PitchSplit.h"
#include "effects/StreetEcho.h"
#include "effects/WideSpace.h"

const QStringList kEffectWindowMenu = {"閉じる(&C)\tAlt+F4", "-", "サウンドビュー(&V)\tCtrl+D",
                                       "コマンドラインをコピー(&L)\tCtrl+Shift+C"};

class EffectFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    RecordedMessages messages;
    QVERIFY(LoadTestSource(m_folder.filePath("source.wav"), 2, 11025, 16, 2000));
  }

  void init() {
    InstallFakeWaveOut();
    QVERIFY(PrepareFreshResult());
  }

  void buildPlayStopFollowTheStateTable() {
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      QCOMPARE(StateOf(dialog), kOpened);
      QCOMPARE(QApplication::focusWidget(), dialog.GetDlgItem(kMenuButton));
      Click(dialog, kBuildButton);
      QCOMPARE(StateOf(dialog), kBuilt);
      Click(dialog, kPlayButton);
      QCOMPARE(StateOf(dialog), kPlaying);
      QCOMPARE(FakeDevice().data, g_resultWave.Data());
      QCOMPARE(FakeDevice().size, g_resultWave.ByteLength());
      QCOMPARE(FakeDevice().format.channels, uint16_t{2});
      Click(dialog, kStopButton);
      QCOMPARE(StateOf(dialog), kBuilt);
      QCOMPARE(FakeDevice().resets, 1);
      // The stopped buffer's notice arrives late and changes nothing.
      QCoreApplication::processEvents();
      QCOMPARE(StateOf(dialog), kBuilt);
      QVERIFY(!g_resultWave.IsPlaying());
    });
  }

  void theEndOfTheSoundReturnsToBuilt_data() {
    QTest::addColumn<bool>("fromDeviceThread");
    QTest::newRow("ui thread") << false;
    QTest::newRow("device thread") << true;
  }

  void theEndOfTheSoundReturnsToBuilt() {
    QFETCH(bool, fromDeviceThread);
    CEffectDlg dialog(kPitchSplitEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kPlayButton);
      QCOMPARE(StateOf(dialog), kPlaying);
      fromDeviceThread ? FinishFakePlaybackOnAnotherThread() : FinishFakePlayback();
      QTRY_COMPARE(StateOf(dialog), kBuilt);
      QVERIFY(!g_resultWave.IsPlaying());
      // Played again, the same wave from its first byte.
      Click(dialog, kPlayButton);
      QCOMPARE(StateOf(dialog), kPlaying);
      QCOMPARE(FakeDevice().data, g_resultWave.Data());
      QCOMPARE(FakeDevice().opens, 2);
    });
  }

  void aLateNoticeDoesNotStopTheNextPlayback() {
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kPlayButton);
      Click(dialog, kStopButton);  // its notice is now queued
      Click(dialog, kPlayButton);
      QCoreApplication::processEvents();
      QCOMPARE(StateOf(dialog), kPlaying);
      QVERIFY(g_resultWave.IsPlaying());
      FinishFakePlayback();
      QTRY_COMPARE(StateOf(dialog), kBuilt);
    });
  }

  void noWayOutWhilePlaying_data() {
    QTest::addColumn<QString>("way");
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
    QTest::newRow("Enter on a slider") << "enter";
    QTest::newRow("window menu Close") << "menu";
  }

  void noWayOutWhilePlaying() {
    QFETCH(QString, way);
    CEffectDlg dialog(kWideSpaceEffect);
    const auto leave = [&] {
      auto* slider = dialog.DlgItem<QSlider>(1012);
      if (way == "esc") QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      if (way == "close") dialog.close();
      if (way == "enter") {
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Return);
      }
      if (way == "menu") {
        QTimer::singleShot(0, [] {
          QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
          QVERIFY(menu != nullptr);
          QStringList texts;
          for (const QAction* action : menu->actions()) {
            texts << (action->isSeparator() ? QString("-") : action->text());
          }
          QCOMPARE(texts, kEffectWindowMenu);
          QAction* close = menu->actions().constFirst();
          QCOMPARE(close->text(), QString("閉じる(&C)\tAlt+F4"));
          QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(close).center());
        });
        dialog.ShowSystemMenu(dialog.mapToGlobal(QPoint(5, 5)));
      }
    };
    const int result = RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kPlayButton);
      leave();
      QCoreApplication::processEvents();
      QVERIFY(dialog.isVisible());
      QCOMPARE(StateOf(dialog), kPlaying);
      Click(dialog, kStopButton);
      leave();
    });
    QCOMPARE(result, way == "enter" ? kIdOk : kIdCancel);
    QVERIFY(!g_resultWave.IsPlaying());
  }

  void enterOnAFocusedButtonPressesIt() {
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      QWidget* build = dialog.GetDlgItem(kBuildButton);
      build->setFocus();
      QTest::keyClick(build, Qt::Key_Return);
      QVERIFY(dialog.isVisible());
      QCOMPARE(StateOf(dialog), kBuilt);
    });
  }

  // The echo render lengthens the result, so the device must have let go of it first; the
  // render runs under the wait cursor.
  void buildWhilePlayingStopsFirstThenRenders() {
    CEchoEffectDlg dialog(kHallEchoEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      const uint32_t builtFrames = g_resultWave.FrameCount();
      Click(dialog, kPlayButton);
      dialog.DlgItem<QSlider>(1027)->setValue(40);  // a longer reverb
      bool playingDuringRender = false;
      bool waitCursorDuringRender = false;
      PaintWatcher probe(dialog.GetDlgItem(1047), [&](const QPaintEvent&) {
        playingDuringRender |= g_resultWave.IsPlaying() || FakeDevice().playing;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitCursorDuringRender = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
      });
      Click(dialog, kBuildButton);
      QVERIFY(probe.Count() > 0);
      QVERIFY(!playingDuringRender);
      QVERIFY(waitCursorDuringRender);
      QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
      QCOMPARE(FakeDevice().resets, 1);
      QCOMPARE(StateOf(dialog), kBuilt);
      QVERIFY(g_resultWave.FrameCount() > builtFrames);
      QCoreApplication::processEvents();
      QCOMPARE(StateOf(dialog), kBuilt);
    });
  }

  // Build handles no events while it renders, so the counter must be painted as it changes.
  void theEchoProgressTextIsPaintedDuringBuild_data() {
    QTest::addColumn<bool>("hall");
    QTest::addColumn<int>("taps");
    QTest::newRow("hall echo") << true << 21;
    QTest::newRow("street echo") << false << 5;
  }

  void theEchoProgressTextIsPaintedDuringBuild() {
    QFETCH(bool, hall);
    QFETCH(int, taps);
    const std::unique_ptr<CEffectDlg> dialog =
        CreateEffectDialog(hall ? kHallEchoEffect : kStreetEchoEffect);
    RunModal(*dialog, [&] {
      auto* progress = dialog->DlgItem<QLabel>(1047);
      QCOMPARE(progress->text(), QString());
      QStringList painted;
      PaintWatcher probe(progress, [&](const QPaintEvent&) { painted.append(progress->text()); });
      Click(*dialog, kBuildButton);
      QStringList expected;
      for (int k = 0; k <= taps; ++k) expected.append(QString("[%1/%2]").arg(k).arg(taps));
      expected.append(QString());
      QCOMPARE(painted, expected);
    });
  }

  void aDeviceThatCannotOpenIsReportedAndLeavesBuilt() {
    RecordedMessages messages;
    FakeDevice().refuseOpen = true;
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kPlayButton);
      QCOMPARE(StateOf(dialog), kBuilt);
      QCOMPARE(messages.Texts(), QStringList{"音声を再生できません: テスト用の装置は開けません"});
      QCOMPARE(messages.All().front().caption, QCoreApplication::applicationName());
    });
  }

 private:
  QTemporaryDir m_folder;
};

QTEST_MAIN(EffectFrameTest)
#include "EffectFrameTest.moc"
