// The first control of an effect dialog, changed through its widget or the mouse.
#include "ControlChanges.h"

#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <algorithm>

#include "dialogs/EffectDlg.h"

namespace {

// Draws a line across the chart in its hidden frame, the pen moving in several steps, each a
// change of its own; step decides the line.
void DrawOnChart(CEffectDlg& dialog, const ParameterSpec& chart, int step) {
  const QRect frame = dialog.GetRowItem(chart.cliName)->geometry();
  const int height = frame.height() * (1 + step % 3) / 4;
  QTest::mousePress(&dialog, Qt::LeftButton, {}, frame.topLeft() + QPoint(1, height));
  for (int x = frame.width() / 8; x < frame.width(); x += frame.width() / 8) {
    QTest::mouseMove(&dialog, frame.topLeft() + QPoint(x, frame.height() - height));
    QTest::qWait(20);
  }
  QTest::mouseRelease(&dialog, Qt::LeftButton, {}, frame.topRight());
}

}  // namespace

void ChangeFirstControl(CEffectDlg& dialog, int step) {
  for (const ParameterSpec& parameter : dialog.Effect().parameters) {
    if (parameter.kind == ControlKind::Chart) {
      DrawOnChart(dialog, parameter, step);
      return;
    }
    if (parameter.kind == ControlKind::Slider) {
      auto* slider = dialog.RowItem<QSlider>(parameter.cliName);
      const int span = std::max(1, (parameter.maximum - parameter.minimum) / 40);
      const int moved = parameter.start + step * span;
      slider->setValue(moved <= parameter.maximum ? moved : parameter.start - step * span);
      return;
    }
    if (parameter.kind == ControlKind::RadioPair) {
      dialog.RowItem<QRadioButton>(parameter.cliName, step % 2)->setChecked(true);
      return;
    }
  }
}
