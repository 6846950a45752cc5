// Slider value texts, their tooltip and their accessible value.
#include "dialogs/SliderValues.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>

namespace {

QString UnitText(const QString& unit, long long amount) {
  const QString number = QString::number(amount);
  if (unit.isEmpty()) return number;
  if (unit == "degrees") return number + "°";
  if (unit == "frames")
    return QCoreApplication::translate("SliderValues", "%1 フレーム").arg(number);
  return number + ' ' + unit;
}

QPoint AboveThumb(QSlider* slider) {
  QStyleOptionSlider option;
  option.initFrom(slider);
  option.orientation = slider->orientation();
  option.minimum = slider->minimum();
  option.maximum = slider->maximum();
  option.sliderPosition = slider->sliderPosition();
  option.sliderValue = slider->value();
  option.upsideDown = slider->invertedAppearance();
  const QRect thumb =
      slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
  return slider->mapToGlobal(QPoint(thumb.center().x(), thumb.top() - 4));
}

}  // namespace

QString SliderValueText(const ParameterSpec& slider, int position) {
  const QString unit = QString::fromUtf8(slider.unit.english);
  // "10 ms per step": each step of the position is worth that many of the unit.
  static const QRegularExpression perStep("^(\\d+) (\\S+) per step$");
  const QRegularExpressionMatch match = perStep.match(unit);
  if (match.hasMatch())
    return UnitText(match.captured(2), match.captured(1).toLongLong() * position);
  return UnitText(unit, position);
}

void ShowSliderValues(QSlider* slider, const ParameterSpec& parameter) {
  // Qt's accessible slider reads out only the number, and Qt's own interface comes before any
  // we could install; the description carries the words.
  const auto update = [slider, parameter](int position) {
    const QString text = SliderValueText(parameter, position);
    slider->setAccessibleDescription(text);
    if (slider->isSliderDown() || slider->hasFocus()) {
      QToolTip::showText(AboveThumb(slider), text, slider);
    }
  };
  slider->setAccessibleDescription(SliderValueText(parameter, slider->value()));
  QObject::connect(slider, &QSlider::valueChanged, slider, update);
  QObject::connect(slider, &QSlider::sliderMoved, slider, update);
}
