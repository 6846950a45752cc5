// Slider values in words: the texts the parameter table's units give, and every slider of every
// effect showing its text beside the thumb and to screen readers when moved by keys.
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "FakeWaveOut.h"
#include "GuiTestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "dialogs/EffectDialogs.h"
#include "dialogs/GlobalWaves.h"
#include "dialogs/SliderValues.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "platform/MessageBox.h"

namespace {

// Looks a row up by its command-line name, so a test can name a slider without building a dialog.
// The reference points into the effect's own table, not at a copy. The effect must be registered,
// as the lookup result is dereferenced at once; a parameter that isn't found ends the whole run in
// qFatal, which is why nothing is returned after the loop.
const ParameterSpec& Row(const char* effect, const char* parameter) {
  for (const ParameterSpec& row : FindEffect(effect)->parameters) {
    if (QString(row.cliName) == parameter) return row;
  }
  qFatal("no parameter %s of %s", parameter, effect);
}

// Every value label has the same object name, so the buddy link is what ties one to its slider.
// Null means that no label names this slider as its buddy.
const QLabel* ValueLabelOf(const QSlider* slider) {
  for (const QLabel* label : slider->parentWidget()->findChildren<QLabel*>("sliderValue")) {
    if (label->buddy() == slider) return label;
  }
  return nullptr;
}

// Opens effect's dialog over a prepared result and runs check on each of its sliders.
void ForEachSlider(const QString& effect,
                   const std::function<void(const ParameterSpec&, QSlider*)>& check) {
  RecordedMessages messages;
  MessageBoxReporter reporter;
  // A failed check here returns from this helper alone, without calling check; the calling test
  // function goes on to its next statement.
  QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
  const auto dialog = CreateEffectDialog(*FindEffect(effect.toStdString()));
  RunModal(*dialog, [&] {
    for (const ParameterSpec& row : dialog->Effect().parameters) {
      if (row.kind != ControlKind::Slider) continue;
      check(row, dialog->RowItem<QSlider>(row.cliName));
      // A failed QVERIFY or QCOMPARE inside check only returns from check, so the loop has to ask.
      // Without this, one broken slider would be followed by failures from the sliders after it.
      if (QTest::currentTestFailed()) return;
    }
  });
}

}  // namespace

class SliderValuesTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this first and skips the tests if it fails. The wave is short, 800 frames at 8000
  // Hz or a tenth of a second, because a result is prepared from it again for each dialog.
  void initTestCase() {
    SetUpGuiTests();
    QVERIFY(m_folder.isValid());
    const QString source = m_folder.filePath("stereo.wav");
    WriteTestWave(source, 2, 8000, 16, 800);
    RecordedMessages messages;
    QVERIFY(LoadSourceWave(source.toStdString()).Loaded());
  }

  void theUnitsGiveTheTexts_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("text");
    // Position and amount differ where a step is worth more than one unit: delay1 at 4 says 40 ms,
    // while left-delay below needs position 40 for the same text.
    QTest::newRow("steps of 10 ms") << "street-echo"
                                    << "delay1" << 4 << "40 ms";
    QTest::newRow("degrees") << "image-rotate"
                             << "start-angle" << 90 << "90°";
    QTest::newRow("negative degrees") << "image-rotate"
                                      << "start-angle" << -45 << "-45°";
    QTest::newRow("percent") << "hall-echo"
                             << "input-level" << 120 << "120 %";
    QTest::newRow("milliseconds") << "surround"
                                  << "left-delay" << 40 << "40 ms";
    QTest::newRow("frames") << "chorus"
                            << "strength" << 20 << "20 フレーム";
    QTest::newRow("no unit") << "wide-space"
                             << "left-wide" << 45 << "45";
  }

  void theUnitsGiveTheTexts() {
    QFETCH(QString, effect);
    QFETCH(QString, parameter);
    QFETCH(int, position);
    QFETCH(QString, text);
    const QByteArray effectName = effect.toUtf8();
    const QByteArray parameterName = parameter.toUtf8();
    QCOMPARE(SliderValueText(Row(effectName, parameterName), position), text);
  }

  void typedAmountsGiveThePositions_data() {
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("position");
    struct Typed {
      const char* name;
      const char* effect;
      const char* parameter;
      const char* typed;
      int position;
    };
    // The unit may be left out, and amounts round to the nearest step: 46 ms is 4.6 steps of 10
    // ms, so position 5. Amounts outside the slider's range end at its nearer limit, here 200 and
    // -180.
    const Typed cases[] = {
        {"steps of 10 ms, with the unit", "street-echo", "delay1", "40 ms", 4},
        {"steps of 10 ms, rounded", "street-echo", "delay1", "46", 5},
        {"negative degrees", "image-rotate", "start-angle", "-45°", -45},
        {"wide digits", "hall-echo", "input-level", "１２０", 120},
        {"above the range", "hall-echo", "input-level", "100000", 200},
        {"below the range", "image-rotate", "start-angle", "-100000", -180},
        {"decimal comma", "surround", "left-delay", "39,6", 40},
    };
    for (const Typed& entry : cases) {
      QTest::newRow(entry.name) << QString(entry.effect) << QString(entry.parameter)
                                << QString::fromUtf8(entry.typed) << entry.position;
    }
  }

  void typedAmountsGiveThePositions() {
    QFETCH(QString, effect);
    QFETCH(QString, parameter);
    QFETCH(QString, typed);
    QFETCH(int, position);
    // The temporary byte arrays only have to last through the call, since the row returned belongs
    // to the effect's table.
    const ParameterSpec& row = Row(effect.toUtf8(), parameter.toUtf8());
    QCOMPARE(SliderPositionOfText(row, typed), std::optional<int>(position));
  }

  void aTextWithoutNumberIsNoPosition() {
    // An empty optional keeps unreadable text apart from a typed 0, which is a number.
    QCOMPARE(SliderPositionOfText(Row("street-echo", "delay1"), "ms"), std::nullopt);
  }

  void everySliderShowsItsValueAtRest_data() { everySliderShowsItsValue_data(); }

  // Each slider has its value beside it before it is touched, inside the dialog, and the
  // label follows the slider's position.
  void everySliderShowsItsValueAtRest() {
    QFETCH(QString, effect);
    ForEachSlider(effect, [](const ParameterSpec& row, QSlider* slider) {
      const QLabel* label = ValueLabelOf(slider);
      QVERIFY(label != nullptr);
      QCOMPARE(label->text(), SliderValueText(row, slider->value()));
      QVERIFY(label->isVisible());
      QVERIFY(slider->parentWidget()->rect().contains(label->geometry()));
      // Jumps to the far end so that the value really changes: setting a slider to the value it
      // already has emits no valueChanged, and the label would have nothing to follow.
      slider->setValue(slider->value() == slider->maximum() ? slider->minimum()
                                                            : slider->maximum());
      QCOMPARE(label->text(), SliderValueText(row, slider->value()));
    });
  }

  void typedValueEntry_data() {
    QTest::addColumn<bool>("byDoubleClick");
    QTest::addColumn<int>("closingKey");
    QTest::addColumn<int>("expected");
    // The typed text is "250 ms", which is position 25 in steps of 10 ms. An expected value of -1
    // means the position from before the editor opened.
    QTest::newRow("F2, Enter applies") << false << int(Qt::Key_Return) << 25;
    QTest::newRow("double-click, Enter applies") << true << int(Qt::Key_Enter) << 25;
    QTest::newRow("F2, Escape leaves") << false << int(Qt::Key_Escape) << -1;
  }

  // The editor takes a value in the row's unit; neither Enter nor Escape leaves the dialog.
  void typedValueEntry() {
    QFETCH(bool, byDoubleClick);
    QFETCH(int, closingKey);
    QFETCH(int, expected);
    RecordedMessages messages;
    MessageBoxReporter reporter;
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
    const auto dialog = CreateEffectDialog(*FindEffect("street-echo"));
    RunModal(*dialog, [&] {
      auto* slider = dialog->RowItem<QSlider>("delay1");
      const int before = slider->value();
      slider->setFocus();
      if (byDoubleClick) {
        QTest::mouseDClick(slider, Qt::LeftButton);
      } else {
        QTest::keyClick(slider, Qt::Key_F2);
      }
      auto* editor = dialog->findChild<QLineEdit*>("sliderValueEditor");
      QVERIFY(editor != nullptr);
      // Focus can arrive only after events are processed, so this waits before typing.
      QTRY_VERIFY(editor->hasFocus());
      QTest::keyClicks(editor, "250 ms");
      QTest::keyClick(editor, Qt::Key(closingKey));
      QCOMPARE(slider->value(), expected < 0 ? before : expected);
      QVERIFY(dialog->isVisible());
      // Waits for the editor to be gone, as it may be deleted later from the event loop; the
      // editor pointer must not be used after this.
      QTRY_VERIFY(dialog->findChild<QLineEdit*>("sliderValueEditor") == nullptr);
      QVERIFY(slider->hasFocus());
    });
  }

  void everySliderShowsItsValue_data() {
    QTest::addColumn<QString>("effect");
    // Rows come from the registry, so a newly registered effect is tested without an edit here. An
    // effect with no sliders passes with nothing checked.
    for (const EffectDescriptor* effect : AllEffects()) {
      QTest::newRow(effect->cliName) << effect->cliName;
    }
  }

  // Right arrow moves each slider by one; the tooltip beside it and its accessible description
  // then say the new position in the row's unit.
  void everySliderShowsItsValue() {
    QFETCH(QString, effect);
    ForEachSlider(effect, [](const ParameterSpec& row, QSlider* slider) {
      slider->setFocus();
      const int before = slider->value();
      // A slider resting at its maximum can't go right, so it steps left instead; the check below
      // makes sure that the key moved it.
      QTest::keyClick(slider, before < slider->maximum() ? Qt::Key_Right : Qt::Key_Left);
      QVERIFY(slider->value() != before);
      const QString expected = SliderValueText(row, slider->value());
      QTRY_VERIFY(QToolTip::isVisible());
      QCOMPARE(QToolTip::text(), expected);
      QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
      QVERIFY(accessible != nullptr);
      QCOMPARE(accessible->text(QAccessible::Description), expected);
      // The value interface gives the bare position and the description gives the amount with its
      // unit, such as 4 and "40 ms".
      QCOMPARE(accessible->valueInterface()->currentValue().toInt(), slider->value());
    });
  }

 private:
  // Deletes the folder when the test object goes, so the source file is there for all the tests.
  QTemporaryDir m_folder;
};

QTEST_MAIN(SliderValuesTest)
#include "SliderValuesTest.moc"
