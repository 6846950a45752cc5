// Slider value texts, their label beside the slider, their tooltip, their accessible value and
// the editor for a typed value.
#include "dialogs/SliderValues.h"

#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolTip>
#include <cmath>

namespace {

// The row's unit and how many of it one step of the position is worth: "10 ms per step".
struct SliderUnit {
  QString name;
  long long perStep = 1;
};

// Splits a unit such as "10 ms per step" into "ms" and 10; a text of another form, such as "ms",
// is taken whole, with one unit per step.
SliderUnit UnitOf(const ParameterSpec& slider) {
  // The English text serves as a key: the pattern below and the comparisons in UnitText are
  // written against it, so a translated unit would match neither.
  const QString unit = QString::fromUtf8(slider.unit.english);
  static const QRegularExpression perStep("^(\\d+) (\\S+) per step$");
  const QRegularExpressionMatch match = perStep.match(unit);
  if (match.hasMatch()) return {match.captured(2), match.captured(1).toLongLong()};
  return {unit, 1};
}

QString UnitText(const QString& unit, long long amount) {
  const QString number = QString::number(amount);
  if (unit.isEmpty()) return number;
  if (unit == "degrees") return number + "°";
  if (unit == "frames")
    return QCoreApplication::translate("SliderValues", "%1 フレーム").arg(number);
  return number + ' ' + unit;
}

// The option is filled by hand because QSlider's own initStyleOption is protected. The result is
// in screen coordinates, as QToolTip::showText expects, four pixels above the thumb.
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

// A place that leaves the dialog counts as covered too. Hidden controls are not passed over, so a
// value can't end up under one that is shown later.
bool CoversAnotherControl(const QWidget* dialog, const QRect& place, const QWidget* own) {
  if (!dialog->rect().contains(place)) return true;
  for (const QObject* child : dialog->children()) {
    const auto* widget = qobject_cast<const QWidget*>(child);
    // A child that is a window has its geometry in screen coordinates, which can't be compared
    // with the place.
    if (widget == nullptr || widget == own || widget->isWindow()) continue;
    if (widget->geometry().intersects(place)) return true;
  }
  return false;
}

// Beside the slider where the dialog has room for the widest value, else over the end of its
// tick marks, where the thumb never goes, so that no dialog's layout moves.
QRect ValuePlace(const QSlider* slider, const QLabel* label, const ParameterSpec& parameter) {
  const QFontMetrics metrics(label->font());
  // Both ends are measured because either can be the wider: from -90 to 90 degrees the minimum is,
  // by its sign.
  const int width =
      std::max(metrics.horizontalAdvance(SliderValueText(parameter, slider->minimum())),
               metrics.horizontalAdvance(SliderValueText(parameter, slider->maximum()))) +
      4;
  const int height = metrics.height();
  const QRect bar = slider->geometry();
  const QWidget* dialog = slider->parentWidget();
  const QRect beside(bar.right() + 2, bar.center().y() - height / 2, width, height);
  if (!CoversAnotherControl(dialog, beside, label)) return beside;
  // QRect::right() is the last pixel inside, hence the + 1: with a bar ending at 199 and a width
  // of 40 the label covers 160 to 199 and ends with the bar.
  return {bar.right() - width + 1, bar.bottom() - height + 1, width, height};
}

// A line editor over the value label; it answers Enter and Escape itself, so that neither
// reaches the dialog's buttons.
class TypedValueEditor : public QLineEdit {
 public:
  TypedValueEditor(QSlider* slider, QLabel* label, const ParameterSpec& parameter)
      : QLineEdit(slider->parentWidget()), m_slider(slider), m_parameter(parameter) {
    // The editor shares the label's parent, so the label's geometry can be used unchanged; it is
    // only widened or heightened where typing needs more room.
    setObjectName("sliderValueEditor");
    QRect place = label->geometry();
    place.setWidth(std::max(place.width(), fontMetrics().horizontalAdvance("-0000 ms") + 8));
    place.setHeight(std::max(place.height(), sizeHint().height()));
    setGeometry(place);
    // The amount is shown without its unit: position 4 at 10 ms per step gives "40", which
    // SliderPositionOfText turns back into 4.
    setText(QString::number(UnitOf(parameter).perStep * slider->value()));
    selectAll();
    show();
    setFocus(Qt::OtherFocusReason);
  }

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      // A text without a number leaves the slider as it was, and the editor closes all the same.
      if (const std::optional<int> position = SliderPositionOfText(m_parameter, text())) {
        m_slider->setValue(*position);
      }
      Close();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      Close();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

  void focusOutEvent(QFocusEvent* event) override {
    QLineEdit::focusOutEvent(event);
    // Losing the focus drops the typed text. Close itself moves the focus away and so brings
    // control back here; m_closing stops a second round.
    if (!m_closing) Close();
  }

 private:
  void Close() {
    m_closing = true;
    m_slider->setFocus(Qt::OtherFocusReason);
    // Close runs inside the editor's own event handlers, so the object has to live until they have
    // returned.
    deleteLater();
  }

  QSlider* m_slider;
  ParameterSpec m_parameter;
  bool m_closing = false;
};

// Keeps the value label enabled and shown as its slider is, and opens the editor on a
// double-click or F2; Enter stays the dialog's, as on every control.
class SliderValueEvents : public QObject {
 public:
  SliderValueEvents(QSlider* slider, QLabel* label, const ParameterSpec& parameter)
      : QObject(slider), m_slider(slider), m_label(label), m_parameter(parameter) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::EnabledChange:
        m_label->setEnabled(m_slider->isEnabled());
        break;
      case QEvent::ShowToParent:
      case QEvent::HideToParent:
        // isHidden tells whether the slider itself was hidden, whereas isVisible would also be
        // false while the dialog is not yet shown.
        m_label->setVisible(!m_slider->isHidden());
        break;
      default:
        break;
    }
    const bool opens =
        event->type() == QEvent::MouseButtonDblClick ||
        (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2);
    if (!opens || !m_slider->isEnabled()) return QObject::eventFilter(watched, event);
    // The dialog owns the editor as its parent, and the editor deletes itself on closing, so no
    // pointer is kept.
    new TypedValueEditor(m_slider, m_label, m_parameter);
    return true;
  }

 private:
  QSlider* m_slider;
  QLabel* m_label;
  ParameterSpec m_parameter;
};

}  // namespace

QString SliderValueText(const ParameterSpec& slider, int position) {
  const SliderUnit unit = UnitOf(slider);
  return UnitText(unit.name, unit.perStep * position);
}

std::optional<int> SliderPositionOfText(const ParameterSpec& slider, const QString& typed) {
  static const QRegularExpression number("[-+−]?\\d+(?:[.,]\\d+)?");
  // NFKC turns full-width digits into ASCII ones, which the pattern needs. The pattern is not
  // anchored, so the first number found counts and a unit after it is ignored.
  const QRegularExpressionMatch match =
      number.match(typed.normalized(QString::NormalizationForm_KC));
  if (!match.hasMatch()) return std::nullopt;
  QString digits = match.captured();
  digits.replace(QChar(0x2212), '-').replace(',', '.');
  const double amount = digits.toDouble() / static_cast<double>(UnitOf(slider).perStep);
  // Halves go away from zero: "45" at 10 ms per step is 4.5 and becomes position 5, shown as "50
  // ms".
  const double position = std::round(amount);
  // The range is checked while the value is still a double, since converting one too large for int
  // is undefined.
  if (position <= slider.minimum) return slider.minimum;
  if (position >= slider.maximum) return slider.maximum;
  return static_cast<int>(position);
}

// The label's place is worked out once, here, so the slider needs its final geometry and range
// before the call.
void ShowSliderValues(QSlider* slider, const ParameterSpec& parameter) {
  auto* label = new QLabel(slider->parentWidget());
  label->setObjectName("sliderValue");
  label->setBuddy(slider);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Where the label lies over the end of the slider, clicks still reach the slider beneath, and
  // the filled background keeps the tick marks from showing through the text.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  label->setAutoFillBackground(true);
  label->setGeometry(ValuePlace(slider, label, parameter));
  label->setEnabled(slider->isEnabled());
  label->setVisible(!slider->isHidden());
  // Qt's accessible slider reads out only the number, and Qt's own interface comes before any
  // we could install; the description carries the words.
  const auto update = [slider, label, parameter](int position) {
    const QString text = SliderValueText(parameter, position);
    slider->setAccessibleDescription(text);
    label->setText(text);
    // A value set by the program on a slider that is neither held nor focused changes the label
    // without raising a tooltip.
    if (slider->isSliderDown() || slider->hasFocus()) {
      QToolTip::showText(AboveThumb(slider), text, slider);
    }
  };
  // The first text is set directly: no signal comes for a value already there, and update could
  // raise a tooltip.
  const QString text = SliderValueText(parameter, slider->value());
  slider->setAccessibleDescription(text);
  label->setText(text);
  QObject::connect(slider, &QSlider::valueChanged, slider, update);
  // With tracking off, valueChanged waits for the release of the thumb; sliderMoved keeps the
  // texts current during the drag.
  QObject::connect(slider, &QSlider::sliderMoved, slider, update);
  // The label is a child of the dialog, not of the slider, so it would otherwise stay behind.
  QObject::connect(slider, &QObject::destroyed, label, &QObject::deleteLater);
  slider->installEventFilter(new SliderValueEvents(slider, label, parameter));
}
