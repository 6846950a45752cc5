// Template 138: hall echo.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the hall echo dialog, joining the frame buttons, three labelled sliders, a text field
// and the input level controls into one list that is built once.
const DialogTemplate& HallEchoTemplate() {
  // Text 1047 sits directly below the right end of slider 1028, so moving that slider means moving
  // both.
  static const DialogTemplate kTemplate = EffectTemplate(
      138, QT_TRANSLATE_NOOP("DialogTemplate", "ホールエコー"), 115,
      Concat({FrameButtons(95),
              {Label(QT_TRANSLATE_NOOP("DialogTemplate", "残響レベル"), {10, 55, 34, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "残響時間"), {100, 55, 28, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "立体感"), {190, 55, 22, 8}),
               Slider(1026, {5, 65, 90, 20}), Slider(1027, {95, 65, 90, 20}),
               Slider(1028, {185, 65, 90, 20}), RightAlignedText(1047, {245, 85, 28, 8})},
              InputLevelControls()}));
  return kTemplate;
}

// Makes template 138 findable by DialogTemplateById without building it yet.
const TemplateRegistration kRegistration(HallEchoTemplate);

}  // namespace
