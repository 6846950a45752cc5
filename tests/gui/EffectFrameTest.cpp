// The effect dialog frame against its state table, with the device double: Build, Play, Stop,
// the end-of-playback notice and a late one, the refused ways out while playing, Build while
// playing (the switch to the new result, a failed render, the playback ending meanwhile), and
// a device that cannot be opened.
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <utility>
#include <vector>

#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "RecordingReporter.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "audio/WrapRecord.h"
#include "dialogs/EchoEffectDlg.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "effects/HallEcho.h"
#include "effects/PitchSplit.h"
#include "effects/RenderStep.h"
#include "effects/StreetEcho.h"
#include "effects/WideSpace.h"
#include "templates/EffectDialogTable.h"

const QStringList kEffectWindowMenu = {"閉じる(&C)\tAlt+F4",
                                       "-",
                                       "サウンドビュー(&V)\tCtrl+D",
                                       "コマンドラインをコピー(&L)\tCtrl+Shift+C",
                                       "-",
                                       "プリセットを保存(&S)...\tCtrl+Shift+S",
                                       "プリセットを読み込む(&P)...\tCtrl+Shift+O",
                                       "初期位置に戻す(&R)\tCtrl+Shift+R",
                                       "原音と結果を切り替え(&G)\tCtrl+B"};

// How the wide space of kTroubledWideSpace behaves at its next render.
enum class Trouble { kNone, kFails, kWaitsForATimer };
// Used up by one render, so a test sets it after its first, ordinary Build and just before the
// Build that is to go wrong.
Trouble g_trouble = Trouble::kNone;
// Atomic because a timer on the user-interface thread sets it while a render waits for it on
// another thread.
std::atomic<bool> g_timerFired{false};
bool g_renderSawTheTimer = false;

const QString kOutOfMemory = "メモリが足りないため、結果を用意できません";

// Wide space, except that a render may run out of memory or wait until a timer of the
// user-interface thread has fired (a few seconds at most).
bool TroubledRender(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                    const ParameterValues& values, RenderContext& context) {
  const Trouble trouble = std::exchange(g_trouble, Trouble::kNone);
  if (trouble == Trouble::kFails) {
    context.reporter.Report(kOutOfMemory.toStdString());
    return false;
  }
  if (trouble == Trouble::kWaitsForATimer) {
    QDeadlineTimer deadline(5000);
    while (!g_timerFired && !deadline.hasExpired()) QThread::msleep(1);
    g_renderSawTheTimer = g_timerFired;
  }
  return kWideSpaceEffect.render(source, result, wraps, values, context);
}

// Only the render function differs from the copied descriptor, so values read from this dialog's
// controls also suit kWideSpaceEffect.
const EffectDescriptor kTroubledWideSpace = [] {
  EffectDescriptor effect = kWideSpaceEffect;
  effect.render = &TroubledRender;
  return effect;
}();

// Makes a deep copy, so bytes taken before a Build can still be compared after the result has been
// replaced.
QByteArray ResultBytes() {
  return QByteArray(reinterpret_cast<const char*>(g_resultWave.Data()),
                    static_cast<qsizetype>(g_resultWave.ByteLength()));
}

// QCOMPARE wants the same type on both sides, and the double keeps its bytes as a vector of
// uint8_t.
std::vector<uint8_t> ToBytes(const QByteArray& bytes) {
  return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// What the engine renders for these controls into a result freshly prepared for the source,
// as its samples and as the file File output writes.
QByteArray EngineResult(const EffectDescriptor& effect, const ParameterValues& values,
                        const QString& savedTo = {}) {
  CWaveBuffer result;
  WrapRecord wraps;
  RecordingReporter reporter;
  RenderContext context{reporter};
  if (!PrepareResult(g_sourceWave, result, reporter) ||
      !effect.render(g_sourceWave, result, wraps, values, context)) {
    return {};
  }
  if (!savedTo.isEmpty() && !SaveWave(result, savedTo.toStdString(), reporter)) return {};
  return QByteArray(reinterpret_cast<const char*>(result.Data()),
                    static_cast<qsizetype>(result.ByteLength()));
}

class EffectFrameTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    // Entered once the template files have entered theirs: it opens on wide space's dialog.
    static const EffectDialogEntry kTroubledEntry(kTroubledWideSpace,
                                                  DialogFactsOf(kWideSpaceEffect));
    QVERIFY(m_folder.isValid());
    RecordedMessages messages;
    QVERIFY(LoadTestSource(m_folder.filePath("source.wav"), 2, 11025, 16, 2000));
  }

  // Qt Test calls this before each test function and again for each data row, so a row never sees
  // the counts or the built result of the one before.
  void init() {
    InstallFakeWaveOut();
    QVERIFY(PrepareFreshResult());
  }

  void buildPlayStopFollowTheStateTable() {
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      QCOMPARE(StateOf(dialog), kOpened);
      QCOMPARE(QApplication::focusWidget(), dialog.GetDlgItem(kBuildButton));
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
      QVERIFY(!g_resultPlayer.IsPlaying());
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
      QVERIFY(!g_resultPlayer.IsPlaying());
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
      QVERIFY(g_resultPlayer.IsPlaying());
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
    // Refused while playing, the way out only asks about the unsaved result once stopped.
    QuestionAnswerer discard([](QMessageBox& box) { box.button(QMessageBox::Discard)->click(); });
    const int result = RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kPlayButton);
      leave();
      QCoreApplication::processEvents();
      QVERIFY(dialog.isVisible());
      QCOMPARE(StateOf(dialog), kPlaying);
      QCOMPARE(discard.Asked(), 0);
      Click(dialog, kStopButton);
      leave();
    });
    QCOMPARE(discard.Asked(), 1);
    QCOMPARE(result, way == "enter" ? kIdOk : kIdCancel);
    QVERIFY(!g_resultPlayer.IsPlaying());
  }

  // Enter goes to the focused button here, whereas on a slider it would close the dialog with
  // kIdOk.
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

  // A longer reverb lengthens the result: the new one is rendered beside the playing one, which
  // the device reads until it is switched, at the same position, to the new bytes.
  void buildWhilePlayingSwitchesToTheNewResult() {
    CEchoEffectDlg dialog(kHallEchoEffect);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      const uint32_t builtFrames = g_resultWave.FrameCount();
      const QByteArray played = ResultBytes();
      Click(dialog, kPlayButton);
      dialog.DlgItem<QSlider>(1027)->setValue(40);
      FakeDevice().heardFrames = 1234;
      bool playingThroughout = true;
      bool waitCursorThroughout = true;
      QStringList painted;
      PaintWatcher probe(dialog.GetDlgItem(1047), [&](const QPaintEvent&) {
        painted.append(dialog.DlgItem<QLabel>(1047)->text());
        playingThroughout &= g_resultPlayer.IsPlaying() && FakeDevice().playing &&
                             FakeDevice().switches == 0 && ResultBytes() == played;
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waitCursorThroughout &= cursor != nullptr && cursor->shape() == Qt::WaitCursor;
      });
      Click(dialog, kBuildButton);
      // Every text of the 41 reflections, painted in turn while the old result played on.
      QStringList counted;
      for (int k = 0; k <= 41; ++k) counted.append(QString("[%1/41]").arg(k));
      counted.append(QString());
      QCOMPARE(painted.mid(painted.indexOf(counted.front())), counted);
      QVERIFY(playingThroughout);
      QVERIFY(waitCursorThroughout);
      QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

      QCOMPARE(StateOf(dialog), kPlaying);
      QCOMPARE(FakeDevice().opens, 1);
      QCOMPARE(FakeDevice().resets, 0);
      QCOMPARE(FakeDevice().switches, 1);
      QCOMPARE(FakeDevice().bytesBeforeSwitch, ToBytes(played));
      QCOMPARE(FakeDevice().data, g_resultWave.Data());
      QCOMPARE(FakeDevice().size, uint64_t{g_resultWave.ByteLength()});
      QVERIFY(g_resultWave.FrameCount() > builtFrames);
      QCOMPARE(ResultBytes(), EngineResult(kHallEchoEffect, dialog.ReadControls()));
      QCOMPARE(g_resultPlayer.HeardFrame(), 1234);

      // The playback goes on as one: its end comes once, and Stop then has nothing to stop.
      FinishFakePlayback();
      QTRY_COMPARE(StateOf(dialog), kBuilt);
      QCoreApplication::processEvents();
      QCOMPARE(StateOf(dialog), kBuilt);
      QCOMPARE(FakeDevice().resets, 1);

      const QString path = m_folder.filePath("while-playing.wav");
      ScriptedFileDialog fileDialog;
      fileDialog.Answer(path);
      Click(dialog, kFileOutputButton);
      const QString reference = m_folder.filePath("reference.wav");
      QVERIFY(!EngineResult(kHallEchoEffect, dialog.ReadControls(), reference).isEmpty());
      QCOMPARE(ReadWholeFile(path), ReadWholeFile(reference));
    });
  }

  void aBuildThatFailsWhilePlayingLeavesTheResultPlaying() {
    RecordedMessages messages;
    CEffectDlg dialog(kTroubledWideSpace);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kPlayButton);
      const uint8_t* playedData = g_resultWave.Data();
      const QByteArray played = ResultBytes();
      dialog.DlgItem<QSlider>(1012)->setValue(20);
      g_trouble = Trouble::kFails;
      Click(dialog, kBuildButton);
      QCOMPARE(messages.Texts(), QStringList{kOutOfMemory});
      QCOMPARE(StateOf(dialog), kPlaying);
      QCOMPARE(FakeDevice().switches, 0);
      QCOMPARE(FakeDevice().resets, 0);
      // The same address and, below, the same bytes: a failed render may neither replace nor touch
      // the wave the device is reading.
      QCOMPARE(g_resultWave.Data(), playedData);
      QCOMPARE(FakeDevice().data, playedData);
      QCOMPARE(ResultBytes(), played);
    });
  }

  // The sink is fed from this thread's timers: they must keep running while Build renders.
  void timersRunWhileBuildRendersBesideThePlayback() {
    CEffectDlg dialog(kTroubledWideSpace);
    RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      Click(dialog, kPlayButton);
      g_trouble = Trouble::kWaitsForATimer;
      g_timerFired = false;
      // Fires only if events are handled during the click on Build below; otherwise the render
      // runs into its deadline and g_renderSawTheTimer is false.
      QTimer::singleShot(10, [] { g_timerFired = true; });
      Click(dialog, kBuildButton);
      QVERIFY(g_renderSawTheTimer);
      QCOMPARE(StateOf(dialog), kPlaying);
      QCOMPARE(FakeDevice().switches, 1);
    });
  }

  // The playback may end while Build renders: the dialog returns to Built, yet the ways out
  // wait until the render is done, and the new result is what plays next.
  void aPlaybackThatEndsDuringBuildLeavesTheDialogOpen() {
    CEffectDlg dialog(kTroubledWideSpace);
    QuestionAnswerer discard([](QMessageBox& box) { box.button(QMessageBox::Discard)->click(); });
    const int result = RunModal(dialog, [&] {
      Click(dialog, kBuildButton);
      // Moved before playing: moved while playing, it would start a live render of its own.
      dialog.DlgItem<QSlider>(1012)->setValue(20);
      Click(dialog, kPlayButton);
      g_trouble = Trouble::kWaitsForATimer;
      g_timerFired = false;
      QString stateMeanwhile;
      QTimer::singleShot(0, [] { FinishFakePlayback(); });
      QTimer::singleShot(20, [&] {
        stateMeanwhile = StateOf(dialog);
        dialog.close();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        g_timerFired = true;
      });
      Click(dialog, kBuildButton);
      QVERIFY(g_renderSawTheTimer);
      QCOMPARE(stateMeanwhile, kBuilt);
      QVERIFY(dialog.isVisible());
      QCOMPARE(StateOf(dialog), kBuilt);
      QCOMPARE(FakeDevice().switches, 0);
      QCOMPARE(ResultBytes(), EngineResult(kWideSpaceEffect, dialog.ReadControls()));
      Click(dialog, kPlayButton);
      QCOMPARE(FakeDevice().data, g_resultWave.Data());
      Click(dialog, kStopButton);
      QCOMPARE(discard.Asked(), 0);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    QCOMPARE(discard.Asked(), 1);
    QCOMPARE(result, kIdCancel);
  }

  // Build handles no events while it renders, so the counter must be painted as it changes.
  void theEchoProgressTextIsPaintedDuringBuild_data() {
    QTest::addColumn<bool>("hall");
    QTest::addColumn<int>("taps");
    QTest::newRow("hall echo") << true << 21;
    QTest::newRow("street echo") << false << 5;
  }

  // The whole list must match, so a skipped or repeated paint fails too: for 5 taps that is [0/5]
  // to [5/5] and then the empty text, 7 paints.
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
      QCOMPARE(messages.All().front().caption, dialog.windowTitle());
    });
  }

 private:
  // Holds the source wave and the files written by File output, and deletes them when the test
  // object goes.
  QTemporaryDir m_folder;
};

QTEST_MAIN(EffectFrameTest)
#include "EffectFrameTest.moc"
