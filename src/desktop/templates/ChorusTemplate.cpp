// Template 141: chorus.
#include "effects/Chorus.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the chorus dialog and enters it in the effect dialog table. The entry holds only the
// function's address, so the template is built at the first call, not while static objects are
// constructed.
const DialogTemplate& ChorusTemplate() {
  const RowControls rows(kChorusEffect);
  // The four sliders touch: each is 65 wide and they start at 5, 70, 135 and 200, so widening one
  // means moving those after it.
  static const DialogTemplate kTemplate = EffectTemplate(
      kChorusEffect, 141, 125,
      Concat({FrameButtons(100),
              {Label(QT_TRANSLATE_NOOP("DialogTemplate", "ディレイ"), {70, 55, 24, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "強度"), {135, 55, 15, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "レベル"), {10, 55, 20, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "立体感"), {200, 55, 22, 8}),
               rows.Slider("level", 1026, {5, 70, 65, 21}),
               rows.Slider("delay", 1028, {70, 70, 65, 21}),
               rows.Slider("strength", 1029, {135, 70, 65, 21}),
               rows.Slider("depth", 1030, {200, 70, 65, 21})},
              rows.InputLevel()}));
  return kTemplate;
}

// The table finds an effect by its address, so this must name the same object that the registry
// lists.
const EffectDialogEntry kEntry(kChorusEffect, {.buttonId = 1008,
                                               .menuGroup = MenuGroup::ForMonoAndStereo,
                                               .dialog = DialogKind::Plain,
                                               .dialogTemplate = ChorusTemplate});

}  // namespace
