// Template 141: chorus.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the chorus dialog, joining the frame buttons, four labelled sliders and the input
// level controls into one list that is built once.
const DialogTemplate& ChorusTemplate() {
  // Labels belong to sliders by position, not by order: the first label, at x 70, stands above
  // slider 1028.
  static const DialogTemplate kTemplate = EffectTemplate(
      141, QT_TRANSLATE_NOOP("DialogTemplate", "コーラス"), 125,
      Concat({FrameButtons(100),
              {Label(QT_TRANSLATE_NOOP("DialogTemplate", "ディレイ"), {70, 55, 24, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "強度"), {135, 55, 15, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "レベル"), {10, 55, 20, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "立体感"), {200, 55, 22, 8}),
               Slider(1026, {5, 70, 65, 21}), Slider(1028, {70, 70, 65, 21}),
               Slider(1029, {135, 70, 65, 21}), Slider(1030, {200, 70, 65, 21})},
              InputLevelControls()}));
  return kTemplate;
}

// Hands over only the function; the template is built when a lookup first calls it.
const TemplateRegistration kRegistration(ChorusTemplate);

}  // namespace
