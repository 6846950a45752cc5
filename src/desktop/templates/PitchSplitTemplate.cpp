// Template 133: pitch separation.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

namespace {

// Builds the pitch separation dialog on the first call and registers the function that returns it.
const DialogTemplate& PitchSplitTemplate() {
  // The space that ends the second caption belongs to the source text by which translations are
  // looked up.
  static const DialogTemplate kTemplate = EffectTemplate(
      133, QT_TRANSLATE_NOOP("DialogTemplate", "音程分離"), 55,
      Concat({FrameButtons(30),
              {AutoRadioButton(1018, QT_TRANSLATE_NOOP("DialogTemplate", "低音 ←  → 高音"),
                               {50, 10, 66, 10}),
               AutoRadioButton(1019, QT_TRANSLATE_NOOP("DialogTemplate", "高音 ←  → 低音 "),
                               {155, 10, 69, 10})}}));
  return kTemplate;
}

const TemplateRegistration kRegistration(PitchSplitTemplate);

}  // namespace
