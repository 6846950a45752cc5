// Template 138: hall echo.
#include "effects/HallEcho.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the hall echo dialog, three sliders and a text control, and enters it in the effect
// dialog table for the main menu and the dialog code to find.
const DialogTemplate& HallEchoTemplate() {
  const RowControls rows(kHallEchoEffect);
  // The sliders are 90 wide and start at 5, 95 and 185, edge to edge. They end at y 85, just where
  // text 1047 begins.
  static const DialogTemplate kTemplate = EffectTemplate(
      kHallEchoEffect, 138, 115,
      Concat({FrameButtons(95),
              {Label(QT_TRANSLATE_NOOP("DialogTemplate", "残響レベル"), {10, 55, 34, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "残響時間"), {100, 55, 28, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "立体感"), {190, 55, 22, 8}),
               rows.Slider("level", 1026, {5, 65, 90, 20}),
               rows.Slider("time", 1027, {95, 65, 90, 20}),
               rows.Slider("depth", 1028, {185, 65, 90, 20}),
               RightAlignedText(1047, {245, 85, 28, 8})},
              rows.InputLevel()}));
  return kTemplate;
}

// Control 1047 also stands in the street echo template, the other one entered as DialogKind::Echo;
// keep the id the same in both.
const EffectDialogEntry kEntry(kHallEchoEffect, {.buttonId = 1006,
                                                 .menuGroup = MenuGroup::ForMonoAndStereo,
                                                 .dialog = DialogKind::Echo,
                                                 .dialogTemplate = HallEchoTemplate});

}  // namespace
