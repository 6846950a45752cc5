// Template 140: one-side phase inversion.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

namespace {

// Builds the phase inversion dialog on the first call and registers the function that returns it;
// the choice is a pair of radio buttons on one row, above the frame buttons at y 30.
const DialogTemplate& PhaseInvertTemplate() {
  static const DialogTemplate kTemplate = EffectTemplate(
      140, QT_TRANSLATE_NOOP("DialogTemplate", "片側位相反転"), 55,
      Concat({FrameButtons(30),
              {AutoRadioButton(1028, QT_TRANSLATE_NOOP("DialogTemplate", "左側を反転"),
                               {70, 10, 49, 10}),
               AutoRadioButton(1029, QT_TRANSLATE_NOOP("DialogTemplate", "右側を反転"),
                               {150, 10, 49, 10})}}));
  return kTemplate;
}

const TemplateRegistration kRegistration(PhaseInvertTemplate);

}  // namespace
