// Template 134: 3D sound-image movement.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

const DialogTemplate& ImageMoveTemplate() {
  static const DialogTemplate kTemplate = EffectTemplate(
      134, "3D音像移動", 159,
      Concat({FrameButtons(135),
              {Label("左右タイムチャート", {5, 10, 60, 9}),
               Label("前後タイムチャート", {145, 10, 60, 8}),
               HiddenBlackFrame(1019, {25, 30, 95, 85}), HiddenBlackFrame(1020, {165, 30, 95, 85}),
               Label("左", {10, 30, 10, 9}), Label("右", {125, 30, 10, 9}),
               Label("前", {165, 20, 10, 9}), Label("後", {165, 120, 10, 9}),
               Label("↓", {10, 45, 10, 9}), Label("→", {180, 20, 10, 9})}}));
  return kTemplate;
}
