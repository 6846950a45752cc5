// Template 135: sound-image rotation.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

namespace {

// Builds the sound-image rotation dialog on the first call and hands out that same object
// afterwards; kRegistration passes the function itself to the template registration during static
// initialization.
const DialogTemplate& ImageRotateTemplate() {
  // The radio buttons carry no group style, so they belong to the group started by the label just
  // before them; keep that order.
  static const DialogTemplate kTemplate = EffectTemplate(
      135, QT_TRANSLATE_NOOP("DialogTemplate", "音像回転"), 93,
      Concat({FrameButtons(70),
              {Label(QT_TRANSLATE_NOOP("DialogTemplate", "回転方向"), {10, 10, 28, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "回転開始角度"), {55, 10, 42, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "回転速度"), {165, 10, 28, 8}),
               AutoRadioButton(1021, QT_TRANSLATE_NOOP("DialogTemplate", "左"), {15, 25, 23, 10}),
               AutoRadioButton(1022, QT_TRANSLATE_NOOP("DialogTemplate", "右"), {15, 40, 23, 10}),
               Slider(1023, {55, 30, 100, 22}), Slider(1024, {165, 30, 100, 22})}}));
  return kTemplate;
}

const TemplateRegistration kRegistration(ImageRotateTemplate);

}  // namespace
