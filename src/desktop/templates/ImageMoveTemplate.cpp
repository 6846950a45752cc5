// Template 134: 3D sound-image movement.
#include "effects/ImageMove.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the image movement dialog, built around two chart frames instead of sliders, and
// enters it in the effect dialog table. The table keeps a pointer to the function, which builds
// the template when first called.
const DialogTemplate& ImageMoveTemplate() {
  const RowControls rows(kImageMoveEffect);
  // The second chart and its caption lie 140 to the right of the first. Left and right flank the
  // first chart with a down arrow, while front and back stand above and below the second with a
  // right arrow.
  static const DialogTemplate kTemplate = EffectTemplate(
      kImageMoveEffect, 134, 159,
      Concat({FrameButtons(135),
              {Label(QT_TRANSLATE_NOOP("DialogTemplate", "左右タイムチャート"), {5, 10, 60, 9}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "前後タイムチャート"), {145, 10, 60, 8}),
               rows.ChartFrame("left-right", 1019, {25, 30, 95, 85}),
               rows.ChartFrame("front-back", 1020, {165, 30, 95, 85}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "左"), {10, 30, 10, 9}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "右"), {125, 30, 10, 9}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "前"), {165, 20, 10, 9}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "後"), {165, 120, 10, 9}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "↓"), {10, 45, 10, 9}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "→"), {180, 20, 10, 9})}}));
  return kTemplate;
}

// TimeChart is the dialog kind with two charts, matching the two ChartFrame controls above.
const EffectDialogEntry kEntry(kImageMoveEffect, {.buttonId = 1002,
                                                  .menuGroup = MenuGroup::ForMono,
                                                  .dialog = DialogKind::TimeChart,
                                                  .dialogTemplate = ImageMoveTemplate});

}  // namespace
