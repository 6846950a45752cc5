// Template 137: surround.
#include "effects/Surround.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the surround dialog, the same three sliders for the left rear and the right rear, and
// enters it in the effect dialog table. The static template is built on the first call and shared
// by later ones.
const DialogTemplate& SurroundTemplate() {
  const RowControls rows(kSurroundEffect);
  // The right half is the left one moved by 140: boxes at 5 and 145, labels at 10 and 150, sliders
  // at 15 and 155. Within a half the rows are 35 apart and each slider lies 10 below its label, so
  // a change to one half needs the same in the other.
  static const DialogTemplate kTemplate = EffectTemplate(
      kSurroundEffect, 137, 205,
      Concat({FrameButtons(185),
              {GroupBox(QT_TRANSLATE_NOOP("DialogTemplate", "左リア"), {5, 50, 130, 125}),
               GroupBox(QT_TRANSLATE_NOOP("DialogTemplate", "右リア"), {145, 50, 130, 125}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "レベル"), {10, 65, 20, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "立体感"), {10, 100, 22, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "ディレイ"), {10, 135, 24, 8}),
               rows.Slider("left-level", 1025, {15, 75, 110, 21}),
               rows.Slider("left-depth", 1026, {15, 110, 110, 21}),
               rows.Slider("left-delay", 1027, {15, 145, 110, 21}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "レベル"), {150, 65, 20, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "立体感"), {150, 100, 22, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "ディレイ"), {150, 135, 24, 8}),
               rows.Slider("right-level", 1028, {155, 75, 110, 21}),
               rows.Slider("right-depth", 1029, {155, 110, 110, 21}),
               rows.Slider("right-delay", 1030, {155, 145, 110, 21})},
              rows.InputLevel()}));
  return kTemplate;
}

// The control ids above mean something only inside this template: 1028 is the right level here but
// the delay in the chorus dialog.
const EffectDialogEntry kEntry(kSurroundEffect, {.buttonId = 1005,
                                                 .menuGroup = MenuGroup::ForStereo,
                                                 .dialog = DialogKind::Plain,
                                                 .dialogTemplate = SurroundTemplate});

}  // namespace
