// Template 133: pitch separation.
#include "effects/PitchSplit.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the pitch separation dialog, a choice of which side gets the low notes, and enters it
// in the effect dialog table, which keeps the function rather than a built template.
const DialogTemplate& PitchSplitTemplate() {
  const RowControls rows(kPitchSplitEffect);
  // Side::Left goes with the label that has low on the left, Side::Right with its mirror image.
  // The second label's trailing space belongs to the source text by which Qt looks up a
  // translation.
  static const DialogTemplate kTemplate = EffectTemplate(
      kPitchSplitEffect, 133, 55,
      Concat({FrameButtons(30),
              {rows.RadioButton("low-side", Side::Left, 1018,
                                QT_TRANSLATE_NOOP("DialogTemplate", "低音 ←  → 高音"),
                                {50, 10, 66, 10}),
               rows.RadioButton("low-side", Side::Right, 1019,
                                QT_TRANSLATE_NOOP("DialogTemplate", "高音 ←  → 低音 "),
                                {155, 10, 69, 10})}}));
  return kTemplate;
}

const EffectDialogEntry kEntry(kPitchSplitEffect, {.buttonId = 1001,
                                                   .menuGroup = MenuGroup::ForMono,
                                                   .dialog = DialogKind::Plain,
                                                   .dialogTemplate = PitchSplitTemplate});

}  // namespace
