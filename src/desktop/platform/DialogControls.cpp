// Widgets for template controls.
#include "platform/DialogControls.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "platform/DialogTemplate.h"
#include "platform/ResourceImages.h"

namespace {

// CreateControl writes this property and ControlIdOf reads it back.
constexpr char kControlIdProperty[] = "orbelleControlId";

QString TextOf(const ControlTemplate& control) { return TemplateText(control.text); }

Qt::FocusPolicy FocusPolicyOf(const ControlTemplate& control) {
  // Without the tab stop style, Tab passes the control by but a click still focuses it.
  return (control.style & kTabStop) != 0 ? Qt::StrongFocus : Qt::ClickFocus;
}

QWidget* CreatePushButton(const ControlTemplate& control, QWidget* dialog) {
  auto* button = new QPushButton(TextOf(control), dialog);
  // Only the template names a default button; the dialog handles Enter on the others.
  button->setAutoDefault(false);
  // This marks the button as the default; Enter itself is handled in CDialog::keyPressEvent, which
  // looks up the default command in the template.
  button->setDefault(control.type == ControlType::DefaultPushButton);
  button->setFocusPolicy(FocusPolicyOf(control));
  return button;
}

// A radio button whose arrow keys move the focus and the check to the next button of its
// group (Down, Right) or the one before (Up, Left), in template order and round the group,
// wherever the buttons stand.
class GroupRadioButton : public QRadioButton {
 public:
  GroupRadioButton(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    int step = 0;
    if (event->key() == Qt::Key_Down || event->key() == Qt::Key_Right) step = 1;
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Left) step = -1;
    // Other keys, and a button that is in no group, keep Qt's own handling.
    if (step == 0 || group() == nullptr) {
      QRadioButton::keyPressEvent(event);
      return;
    }
    // The group lists its buttons in the order CDialog added them, which is template order.
    const QList<QAbstractButton*> buttons = group()->buttons();
    const qsizetype count = buttons.size();
    qsizetype index = buttons.indexOf(this);
    // Tries each other button once at most. If none can take the focus, the key is used up and
    // nothing changes.
    for (qsizetype tried = 1; tried < count; ++tried) {
      // Adding count keeps the remainder from going negative: with three buttons, Up from index 0
      // gives (0 - 1 + 3) % 3 = 2, the last one.
      index = (index + step + count) % count;
      QAbstractButton* next = buttons[index];
      if (next->isEnabled() && !next->isHidden()) {
        next->setFocus(Qt::TabFocusReason);
        // The click checks the button, upon which the group unchecks the old one and CDialog moves
        // the tab stop here.
        next->click();
        return;
      }
    }
  }
};

QWidget* CreateRadioButton(const ControlTemplate& control, QWidget* dialog) {
  auto* radio = new GroupRadioButton(TextOf(control), dialog);
  // The dialog groups radio buttons by the template's group marks.
  radio->setAutoExclusive(false);
  radio->setFocusPolicy(FocusPolicyOf(control));
  return radio;
}

// A slider with the track bar's keys: Left and Up toward the minimum by one, Right and Down
// toward the maximum, Page Up and Page Down by the page size in the same directions.
class TrackBar : public QSlider {
 public:
  explicit TrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    // QSlider on its own takes Up and Page Up toward the maximum, so these keys are handled here.
    // With a page step of 10, Page Up at 50 gives 40. triggerAction keeps the value within the
    // range.
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up:
        triggerAction(SliderSingleStepSub);
        break;
      case Qt::Key_Right:
      case Qt::Key_Down:
        triggerAction(SliderSingleStepAdd);
        break;
      case Qt::Key_PageUp:
        triggerAction(SliderPageStepSub);
        break;
      case Qt::Key_PageDown:
        triggerAction(SliderPageStepAdd);
        break;
      default:
        QSlider::keyPressEvent(event);
    }
  }
};

// Range, value and page step are left at Qt's defaults here, for the code that sets up the dialog
// to change.
QWidget* CreateSlider(const ControlTemplate& control, QWidget* dialog) {
  auto* slider = new TrackBar(dialog);
  slider->setTickPosition(QSlider::TicksBelow);
  slider->setSingleStep(1);
  slider->setFocusPolicy(FocusPolicyOf(control));
  return slider;
}

QWidget* CreateStaticText(const ControlTemplate& control, QWidget* dialog) {
  auto* label = new QLabel(TextOf(control), dialog);
  // Keeps Qt from reading a text with tags in it as rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  Qt::Alignment horizontal = Qt::AlignLeft;
  if ((control.style & kAlignRight) != 0) horizontal = Qt::AlignRight;
  // Tested last, so centring wins when both alignment bits are set.
  if ((control.style & kAlignCenter) != 0) horizontal = Qt::AlignHCenter;
  // QLabel centres its text vertically by default; here it starts at the top of the rectangle.
  label->setAlignment(horizontal | Qt::AlignTop);
  if ((control.style & kSunken) != 0) {
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(1);
  }
  return label;
}

QWidget* CreateEtchedLine(QWidget* dialog) {
  auto* line = new QFrame(dialog);
  line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  return line;
}

QWidget* CreateImage(const ControlTemplate& control, QWidget* dialog) {
  auto* label = new QLabel(dialog);
  // With a null pixmap the label keeps its template rectangle; otherwise CreateControl resizes it
  // to the picture.
  label->setPixmap(LoadResourceImage(control.resource));
  return label;
}

QWidget* CreateBlackFrame(QWidget* dialog) {
  auto* frame = new QFrame(dialog);
  QPalette palette = frame->palette();
  palette.setColor(QPalette::Window, Qt::black);
  frame->setPalette(palette);
  // A plain child widget does not paint its background by itself, so without this the black would
  // not show.
  frame->setAutoFillBackground(true);
  return frame;
}

QWidget* CreateWidget(const ControlTemplate& control, QWidget* dialog) {
  // Every control type needs a case, since CreateControl uses the returned widget without a null
  // test.
  switch (control.type) {
    case ControlType::PushButton:
    case ControlType::DefaultPushButton:
      return CreatePushButton(control, dialog);
    case ControlType::AutoRadioButton:
      return CreateRadioButton(control, dialog);
    case ControlType::Slider:
      return CreateSlider(control, dialog);
    case ControlType::StaticText:
      return CreateStaticText(control, dialog);
    case ControlType::GroupBox:
      return new QGroupBox(TextOf(control), dialog);
    case ControlType::EtchedLine:
      return CreateEtchedLine(dialog);
    case ControlType::StaticBitmap:
    case ControlType::StaticIcon:
      return CreateImage(control, dialog);
    case ControlType::BlackFrame:
      return CreateBlackFrame(dialog);
  }
  return nullptr;
}

bool IsStatic(ControlType type) {
  // Whatever is not listed counts as static and lets the mouse through, so a new type that takes
  // input must be added here.
  return type != ControlType::PushButton && type != ControlType::DefaultPushButton &&
         type != ControlType::AutoRadioButton && type != ControlType::Slider;
}

}  // namespace

QWidget* CreateControl(const ControlTemplate& control, QWidget* dialog, DialogBaseUnits base) {
  QWidget* widget = CreateWidget(control, dialog);
  // Stored even when it is kNoControlId, so ControlIdOf gives the same answer for a control
  // without an ID.
  widget->setProperty(kControlIdProperty, control.id);
  widget->setGeometry(DluToPixels(control.rect, base));
  // Picture controls take the size of their picture, as static bitmaps and icons do.
  if (auto* label = qobject_cast<QLabel*>(widget); label != nullptr && !label->pixmap().isNull()) {
    // resize keeps the top left corner set above. The size is in device-independent pixels: a
    // picture 64 pixels wide with a pixel ratio of 2 takes 32.
    label->resize(label->pixmap().deviceIndependentSize().toSize());
  }
  if (IsStatic(control.type)) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
  widget->setEnabled((control.style & kDisabled) == 0);
  // An explicit hide keeps the control hidden when the dialog is shown; other children appear
  // along with it.
  if ((control.style & kHidden) != 0) widget->hide();
  return widget;
}

QString TemplateText(const char* sourceText) {
  // The first character is read at once, so sourceText must not be null. An empty text skips the
  // catalogue lookup.
  if (*sourceText == '\0') return QString();
  // translate gives back the source text when no installed translator knows it, so an untranslated
  // control shows its Japanese text.
  return QCoreApplication::translate(kTemplateTextContext, sourceText);
}

int ControlIdOf(const QWidget* control) {
  const QVariant id = control->property(kControlIdProperty);
  // A widget that CreateControl did not make lacks the property and counts as having no ID.
  return id.isValid() ? id.toInt() : kNoControlId;
}
