// File output against orbelle-render: for every effect, the dialog with the same control
// positions writes the same bytes; and what the save step does when cancelled or failing.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "RenderShell.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "effects/EffectRegistry.h"
#include "effects/PhaseInvert.h"
#include "effects/RenderStep.h"
#include "effects/WideSpace.h"
#include "platform/MessageBox.h"

namespace {

// Presses the real controls of the effect dialogs and compares what they save with what the
// command-line renderer writes for the same source. LoadSource fills the global source and result
// waves, MoveEveryControl shifts the controls and returns the matching options, and the Build and
// File output buttons are clicked inside RunModal while ScriptedFileDialog supplies the path. The
// renderer then runs as a process of its own. The waves are shared by the whole program, so each
// test loads its source before it creates a dialog.
const SourceShape kSources[] = {{"stereo 16-bit", 2, 11025, 16, 3000},
                                {"mono 8-bit", 1, 8000, 8, 2500}};

bool NeedsStereo(const EffectDescriptor& effect) { return effect.traits.stereoOnly; }

// A position away from the start, as a user would set it.
int MovedPosition(const ParameterSpec& slider) {
  // Goes one page up, or one page down when that would pass the maximum. With a page of 10 and a
  // maximum of 100, a start of 50 gives 60 and a start of 95 gives 85. The way down is not checked
  // against the minimum, so the range must have room for it.
  return slider.start + slider.pageSize <= slider.maximum ? slider.start + slider.pageSize
                                                          : slider.start - slider.pageSize;
}

// Drags across the chart's frame from one corner region to another.
void DrawAcross(CDialog& dialog, const QRect& frame) {
  // The points are in the dialog's coordinates, since the dialog receives the mouse events. In a
  // 300 by 120 frame at the origin the stroke runs from (60, 30) to (249, 79), as QRect's bottom
  // right is (299, 119). Both ends lie inside the frame.
  const QPoint from = frame.topLeft() + QPoint(frame.width() / 5, frame.height() / 4);
  const QPoint to = frame.bottomRight() - QPoint(frame.width() / 6, frame.height() / 3);
  QTest::mousePress(&dialog, Qt::LeftButton, {}, from);
  // The stop halfway makes this a drag with more than one move, as from a real mouse.
  QTest::mouseMove(&dialog, (from + to) / 2);
  QTest::mouseMove(&dialog, to);
  QTest::mouseRelease(&dialog, Qt::LeftButton, {}, to);
}

QString ChartArgument(const std::vector<int32_t>& points) {
  QStringList pairs;
  // Every point is written as index:value, so the points 5 and -3 become 0:5,1:-3.
  for (size_t i = 0; i < points.size(); ++i) pairs.append(QString("%1:%2").arg(i).arg(points[i]));
  return pairs.join(',');
}

// Moves every control of the dialog and returns the command-line options for its positions.
QStringList MoveEveryControl(CEffectDlg& dialog) {
  QStringList options;
  for (const ParameterSpec& parameter : dialog.Effect().parameters) {
    options << QString("--") + parameter.cliName;
    switch (parameter.kind) {
      case ControlKind::Slider: {
        const int position = MovedPosition(parameter);
        // The slider is found by the same name that forms its option, so the position set and the
        // position passed on cannot belong to different parameters.
        dialog.RowItem<QSlider>(parameter.cliName)->setValue(position);
        options << QString::number(position);
        break;
      }
      case ControlKind::RadioPair:
        // Index 1 is the second button of the pair and matches choices[1] below. The click lands
        // near the top left corner because a radio button reacts only on its indicator and label,
        // not on empty space to the right.
        QTest::mouseClick(dialog.GetRowItem(parameter.cliName, 1), Qt::LeftButton, {},
                          QPoint(5, 5));
        options << parameter.choices[1];
        break;
      case ControlKind::Chart:
        // Only the option's name has been added so far; its value is inserted after the loop, when
        // the points can be read back from the dialog.
        DrawAcross(dialog, dialog.GetRowItem(parameter.cliName)->geometry());
        break;
    }
  }
  // The charts' points as the dialog holds them after every stroke.
  const ParameterValues values = dialog.ReadControls();
  // The values stand in the same order as the effect's parameters, so one index serves both.
  for (size_t i = 0; i < values.size(); ++i) {
    const ParameterSpec& parameter = dialog.Effect().parameters[i];
    if (parameter.kind != ControlKind::Chart) continue;
    // Looked up afresh for each chart, because every insertion shifts the options behind it. If
    // the name stands at index 2, its points go in at index 3, before the next option.
    const qsizetype at = options.indexOf(QString("--") + parameter.cliName);
    options.insert(at + 1, ChartArgument(values[i].points));
  }
  return options;
}

}  // namespace

class FileOutputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    for (const SourceShape& shape : kSources) {
      WriteTestWave(SourcePath(shape), shape.channels, shape.rate, shape.bits, shape.frames);
    }
  }

  void fileOutputMatchesTheBatchRenderer_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<int>("source");
    // The rows come from the registry, so a newly registered effect is tested without a change
    // here.
    for (const EffectDescriptor* effect : AllEffects()) {
      for (int s = 0; s < 2; ++s) {
        // A stereo-only effect refuses a mono source and leaves File output disabled, so there
        // would be no file to compare.
        if (kSources[s].channels == 1 && NeedsStereo(*effect)) continue;
        QTest::addRow("%s, %s", effect->cliName, kSources[s].name) << effect->cliName << s;
      }
    }
  }

  void fileOutputMatchesTheBatchRenderer() {
    QFETCH(QString, effect);
    QFETCH(int, source);
    const QString input = SourcePath(kSources[source]);
    LoadSource(input);
    const QString fromDialog = m_folder.filePath(effect + "-dialog.wav");
    const QString fromRenderer = m_folder.filePath(effect + "-render.wav");
    // The name holds the effect but not the source, so the file from the row before could
    // otherwise pass for this one's output.
    QFile::remove(fromDialog);

    RecordedMessages messages;
    ScriptedFileDialog fileDialog;
    fileDialog.Answer(fromDialog);
    const auto dialog = CreateEffectDialog(*FindEffect(effect.toStdString()));
    QStringList options;
    RunModal(*dialog, [&] {
      // The controls move before Build is pressed, so that the result is made from the new
      // positions, the same ones the renderer gets as options.
      options = MoveEveryControl(*dialog);
      QTest::mouseClick(dialog->GetDlgItem(kBuildButton), Qt::LeftButton);
      QTest::mouseClick(dialog->GetDlgItem(kFileOutputButton), Qt::LeftButton);
    });
    QCOMPARE(messages.Texts(), QStringList());
    QCOMPARE(fileDialog.Requests().size(), size_t{1});
    const FileDialogRequest& request = fileDialog.Requests().front();
    QCOMPARE(request.mode, FileDialogMode::Save);
    QCOMPARE(request.defaultExtension, QString("wav"));
    QCOMPARE(request.filters.size(), size_t{3});
    QCOMPARE(request.filters[0].label, QString("WAVE ｻｳﾝﾄﾞﾌｧｲﾙ (*.WAV)"));
    QCOMPARE(request.filters[0].patterns, QStringList{"*.wav"});
    QCOMPARE(request.filters[1].label, QString(" すべてのファイル (*.*)"));
    QCOMPARE(request.filters[1].patterns, QStringList{"*.*"});
    QVERIFY(IsOtherSoundFilesFilter(request.filters[2]));

    QProcess renderer;
    // The effect, the input and the output come first by position, and the options follow.
    renderer.start(ORBELLE_RENDER_PATH, QStringList{effect, input, fromRenderer} + options);
    QVERIFY(renderer.waitForFinished(30000));
    QVERIFY2(renderer.exitCode() == 0, renderer.readAllStandardError().constData());
    const QByteArray expected = ReadWholeFile(fromRenderer);
    // Without a least size, two files with next to nothing in them would count as a match.
    QVERIFY(expected.size() > 44);
    QVERIFY(ReadWholeFile(fromDialog) == expected);
  }

  void otherFormatsInAndOutMatchTheBatchRenderer_data() {
    QTest::addColumn<QString>("sourceExtension");
    QTest::addColumn<QString>("resultExtension");
    QTest::newRow("FLAC into FLAC") << "flac"
                                    << "flac";
    QTest::newRow("AIFF into Ogg") << "aiff"
                                   << "ogg";
    QTest::newRow("Ogg into AIFF") << "ogg"
                                   << "aiff";
  }

  // A source of another format opens as the main menu opens it and File output writes the
  // format the name asks for, byte for byte as orbelle-render writes it.
  void otherFormatsInAndOutMatchTheBatchRenderer() {
    QFETCH(QString, sourceExtension);
    QFETCH(QString, resultExtension);
    const QString input = m_folder.filePath("other source." + sourceExtension);
    QProcess sox;
    // sox picks the format from the extension of the output name, so the data row alone decides
    // what is written.
    sox.start("sox", {SourcePath(kSources[0]), input});
    QVERIFY(sox.waitForFinished(30000) && sox.exitCode() == 0);
    InstallFakeWaveOut();
    MessageBoxReporter reporter;
    QVERIFY(LoadSourceWave(input.toStdString()).Loaded());
    // Has to follow the load, because the result wave is prepared from the source wave.
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
    const QString fromDialog = m_folder.filePath("other-dialog." + resultExtension);
    const QString fromRenderer = m_folder.filePath("other-render." + resultExtension);
    QFile::remove(fromDialog);
    RecordedMessages messages;
    ScriptedFileDialog fileDialog;
    fileDialog.Answer(fromDialog);
    const auto dialog = CreateEffectDialog(*FindEffect("hall-echo"));
    RunModal(*dialog, [&] {
      QTest::mouseClick(dialog->GetDlgItem(kBuildButton), Qt::LeftButton);
      QTest::mouseClick(dialog->GetDlgItem(kFileOutputButton), Qt::LeftButton);
    });
    QCOMPARE(messages.Texts(), QStringList());
    QProcess renderer;
    // No options are passed because this test moves no control: the dialog's start positions have
    // to equal the renderer's defaults.
    renderer.start(ORBELLE_RENDER_PATH, QStringList{"hall-echo", input, fromRenderer});
    QVERIFY(renderer.waitForFinished(30000));
    QVERIFY2(renderer.exitCode() == 0, renderer.readAllStandardError().constData());
    // The samples as ffmpeg decodes them: the renderer also carries the source's tags, and an
    // Ogg stream has a serial number of its own.
    const auto decoded = [](const QString& path) {
      QProcess ffmpeg;
      // Writes raw 32-bit float samples to standard output, so containers and headers play no part
      // in the comparison.
      ffmpeg.start("ffmpeg", {"-v", "error", "-i", path, "-f", "f32le", "-"});
      return ffmpeg.waitForFinished(30000) ? ffmpeg.readAllStandardOutput() : QByteArray();
    };
    const QByteArray expected = decoded(fromRenderer);
    // A failed decode gives no bytes, and two failures would be equal; the least size rules that
    // out.
    QVERIFY(expected.size() > 1000);
    QVERIFY(decoded(fromDialog) == expected);
  }

  // Shares the rows, and with them the rule that stereo-only effects get no mono source.
  void theCopiedCommandLineRepeatsFileOutput_data() { fileOutputMatchesTheBatchRenderer_data(); }

  // The window menu's copy, run by a shell, writes the file that File output wrote, byte for
  // byte.
  void theCopiedCommandLineRepeatsFileOutput() {
    QFETCH(QString, effect);
    QFETCH(int, source);
    LoadSource(SourcePath(kSources[source]));
    const QString saved = m_folder.filePath(effect + "-copied.wav");
    QFile::remove(saved);
    RecordedMessages messages;
    ScriptedFileDialog fileDialog;
    fileDialog.Answer(saved);
    const auto dialog = CreateEffectDialog(*FindEffect(effect.toStdString()));
    RunModal(*dialog, [&] {
      // The returned options are not needed: the copied line has to carry the positions by itself.
      MoveEveryControl(*dialog);
      QTest::mouseClick(dialog->GetDlgItem(kBuildButton), Qt::LeftButton);
      QTest::mouseClick(dialog->GetDlgItem(kFileOutputButton), Qt::LeftButton);
      // Cleared so that a line copied in an earlier row cannot pass for this one.
      QApplication::clipboard()->clear();
      // Sent to the widget that has the focus, as a real key press would be, so the shortcut has
      // to work from wherever the clicks left it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_C,
                      Qt::ControlModifier | Qt::ShiftModifier);
    });
    QCOMPARE(messages.Texts(), QStringList());
    const QString line = QApplication::clipboard()->text();
    QVERIFY2(line.startsWith("orbelle-render " + effect + " "), qPrintable(line));
    // An empty text means that running the line gave the saved file again; otherwise it tells what
    // differed and becomes the failure message.
    const QString mismatch = RewriteMismatch(line, saved, ORBELLE_RENDER_PATH);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

  void cancellingTheSaveDialogWritesNothing() {
    LoadSource(SourcePath(kSources[0]));
    const QDir before(m_folder.path());
    // Taken before the dialog runs; comparing the names afterwards shows a file that was added
    // under whatever name.
    const QStringList filesBefore = before.entryList(QDir::Files);
    ScriptedFileDialog fileDialog;
    fileDialog.Answer(std::nullopt);
    RecordedMessages messages;
    CEffectDlg dialog(kWideSpaceEffect);
    RunModal(dialog, [&] {
      QTest::mouseClick(dialog.GetDlgItem(kBuildButton), Qt::LeftButton);
      QTest::mouseClick(dialog.GetDlgItem(kFileOutputButton), Qt::LeftButton);
      // Cancelling drops the save and not the built result, which can still be played or saved.
      QCOMPARE(dialog.GetDlgItem(kPlayButton)->isEnabled(), true);
      QCOMPARE(dialog.GetDlgItem(kFileOutputButton)->isEnabled(), true);
    });
    QCOMPARE(fileDialog.Requests().size(), size_t{1});
    QCOMPARE(QDir(m_folder.path()).entryList(QDir::Files), filesBefore);
    QCOMPARE(messages.Texts(), QStringList());
  }

  void aFailedSaveIsShown() {
    LoadSource(SourcePath(kSources[0]));
    // A missing parent folder makes the write fail for every user, whereas a read-only folder
    // would not stop root.
    const QString unwritable = m_folder.filePath("no such folder/out.wav");
    ScriptedFileDialog fileDialog;
    fileDialog.Answer(unwritable);
    RecordedMessages messages;
    CEffectDlg dialog(kPhaseInvertEffect);
    RunModal(dialog, [&] {
      QTest::mouseClick(dialog.GetDlgItem(kBuildButton), Qt::LeftButton);
      QTest::mouseClick(dialog.GetDlgItem(kFileOutputButton), Qt::LeftButton);
    });
    QCOMPARE(messages.All().size(), size_t{1});
    // The message has to begin with the path; the reason after it is left open here.
    QVERIFY2(messages.All().front().text.startsWith(unwritable + " "),
             qPrintable(messages.All().front().text));
    QCOMPARE(messages.All().front().caption, dialog.windowTitle());
    QVERIFY(!QFile::exists(unwritable));
  }

  void monoSourcesAreRefusedByTheStereoEffects_data() {
    QTest::addColumn<QString>("effect");
    QTest::newRow("power-up stereo") << "power-stereo";
    QTest::newRow("surround") << "surround";
  }

  void monoSourcesAreRefusedByTheStereoEffects() {
    QFETCH(QString, effect);
    LoadSource(SourcePath(kSources[1]));
    // 128 is the midpoint of unsigned 8-bit samples, that is silence. The mono source has 8 bits,
    // so this is how the prepared result looks before a build.
    const QByteArray silence(static_cast<qsizetype>(g_resultWave.ByteLength()), char(128));
    RecordedMessages messages;
    const auto dialog = CreateEffectDialog(*FindEffect(effect.toStdString()));
    RunModal(*dialog, [&] {
      // Pressed twice to show that the refusal does not wear off: the list holds one copy of the
      // text per press, and the buttons keep their state.
      for (int press = 1; press <= 2; ++press) {
        QTest::mouseClick(dialog->GetDlgItem(kBuildButton), Qt::LeftButton);
        QCOMPARE(messages.Texts(), QStringList(press, "モノラル音声には効果がありません"));
        QVERIFY(!dialog->GetDlgItem(kPlayButton)->isEnabled());
        QVERIFY(!dialog->GetDlgItem(kFileOutputButton)->isEnabled());
        QVERIFY(dialog->GetDlgItem(kMenuButton)->isEnabled());
      }
    });
    QCOMPARE(messages.All().front().caption, dialog->windowTitle());
    const QByteArray result(reinterpret_cast<const char*>(g_resultWave.Data()),
                            g_resultWave.ByteLength());
    // The refused builds must not have written a single byte into the result.
    QVERIFY(result == silence);
  }

 private:
  // Gives source-2ch-16bit.wav and source-1ch-8bit.wav. Rate and length are not in the name, so
  // two shapes alike in channels and bits would overwrite each other.
  QString SourcePath(const SourceShape& shape) const {
    return m_folder.filePath(QString("source-%1ch-%2bit.wav").arg(shape.channels).arg(shape.bits));
  }

  static void LoadSource(const QString& path) {
    // Comes first so that playback from the dialogs reaches a fresh double and not the sound card.
    InstallFakeWaveOut();
    MessageBoxReporter reporter;
    QVERIFY(LoadSourceWave(path.toStdString()).Loaded());
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
  }

  QTemporaryDir m_folder;
};

QTEST_MAIN(FileOutputTest)
#include "FileOutputTest.moc"
