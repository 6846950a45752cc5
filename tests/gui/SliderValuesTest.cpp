// Slider values in words: the texts the parameter table's units give, and every slider of every
// effect showing its text beside the thumb and to screen readers when moved by keys.
#include <QAccessible>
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

const ParameterSpec& Row(const char* effect, const char* parameter) {
  for (const ParameterSpec& row : FindEffect(effect)->parameters) {
    if (QString(row.cliName) == parameter) return row;
  }
  qFatal("no parameter %s of %s", parameter, effect);
}

}  // namespace

class SliderValuesTest : public QObject {
  Q_OBJECT

 private slots:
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

  void everySliderShowsItsValue_data() {
    QTest::addColumn<QString>("effect");
    for (const EffectDescriptor* effect : AllEffects()) {
      QTest::newRow(effect->cliName) << effect->cliName;
    }
  }

  // Right arrow moves each slider by one; the tooltip beside it and its accessible description
  // then say the new position in the row's unit.
  void everySliderShowsItsValue() {
    QFETCH(QString, effect);
    RecordedMessages messages;
    MessageBoxReporter reporter;
    QVERIFY(PrepareResult(g_sourceWave, g_resultWave, reporter));
    const auto dialog = CreateEffectDialog(*FindEffect(effect.toStdString()));
    RunModal(*dialog, [&] {
      for (const ParameterSpec& row : dialog->Effect().parameters) {
        if (row.kind != ControlKind::Slider) continue;
        auto* slider = dialog->RowItem<QSlider>(row.cliName);
        slider->setFocus();
        const int before = slider->value();
        QTest::keyClick(slider, before < slider->maximum() ? Qt::Key_Right : Qt::Key_Left);
        QVERIFY(slider->value() != before);
        const QString expected = SliderValueText(row, slider->value());
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), expected);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(slider);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Description), expected);
        QCOMPARE(accessible->valueInterface()->currentValue().toInt(), slider->value());
      }
    });
  }

 private:
  QTemporaryDir m_folder;
};

QTEST_MAIN(SliderValuesTest)
#include "SliderValuesTest.moc"
