// Template 140: one-side phase inversion.
#include "effects/PhaseInvert.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the phase inversion dialog, a choice between two sides, and enters it in the effect
// dialog table, whose stored function pointer builds the template on its first call.
const DialogTemplate& PhaseInvertTemplate() {
  const RowControls rows(kPhaseInvertEffect);
  // The two buttons share the parameter "side" and carry one Side value each; the labels,
  // inverting the left or the right, must stay paired with those values.
  static const DialogTemplate kTemplate = EffectTemplate(
      kPhaseInvertEffect, 140, 55,
      Concat(
          {FrameButtons(30),
           {rows.RadioButton("side", Side::Left, 1028,
                             QT_TRANSLATE_NOOP("DialogTemplate", "左側を反転"), {70, 10, 49, 10}),
            rows.RadioButton("side", Side::Right, 1029,
                             QT_TRANSLATE_NOOP("DialogTemplate", "右側を反転"),
                             {150, 10, 49, 10})}}));
  return kTemplate;
}

const EffectDialogEntry kEntry(kPhaseInvertEffect, {.buttonId = 1009,
                                                    .menuGroup = MenuGroup::ForMonoAndStereo,
                                                    .dialog = DialogKind::Plain,
                                                    .dialogTemplate = PhaseInvertTemplate});

}  // namespace
