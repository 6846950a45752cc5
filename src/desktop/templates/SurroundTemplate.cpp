// Template 137: surround.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

namespace {

// Builds the surround dialog on the first call and registers the function that returns it. Two
// group boxes hold the same three sliders for the left and right rear, under the shared
// input-level controls.
const DialogTemplate& SurroundTemplate() {
  // The right half repeats the left 140 units further on, with slider ids 3 higher: 1025 at x 15
  // pairs with 1028 at x 155. The boxes start at y 50 because the input-level scale marks end at
  // 48.
  static const DialogTemplate kTemplate = EffectTemplate(
      137, QT_TRANSLATE_NOOP("DialogTemplate", "サラウンド"), 205,
      Concat({FrameButtons(185),
              {GroupBox(QT_TRANSLATE_NOOP("DialogTemplate", "左リア"), {5, 50, 130, 125}),
               GroupBox(QT_TRANSLATE_NOOP("DialogTemplate", "右リア"), {145, 50, 130, 125}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "レベル"), {10, 65, 20, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "立体感"), {10, 100, 22, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "ディレイ"), {10, 135, 24, 8}),
               Slider(1025, {15, 75, 110, 21}), Slider(1026, {15, 110, 110, 21}),
               Slider(1027, {15, 145, 110, 21}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "レベル"), {150, 65, 20, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "立体感"), {150, 100, 22, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "ディレイ"), {150, 135, 24, 8}),
               Slider(1028, {155, 75, 110, 21}), Slider(1029, {155, 110, 110, 21}),
               Slider(1030, {155, 145, 110, 21})},
              InputLevelControls()}));
  return kTemplate;
}

const TemplateRegistration kRegistration(SurroundTemplate);

}  // namespace
