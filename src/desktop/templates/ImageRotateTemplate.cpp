// Template 135: sound-image rotation.
#include "effects/ImageRotate.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the image rotation dialog, a direction choice and two sliders, and enters it in the
// effect dialog table, which calls for the template only through the stored function pointer.
const DialogTemplate& ImageRotateTemplate() {
  const RowControls rows(kImageRotateEffect);
  // Both radio buttons name the same parameter, "direction", and differ in the Side each stands
  // for, so a new choice needs its own value and control id but the same name.
  static const DialogTemplate kTemplate = EffectTemplate(
      kImageRotateEffect, 135, 93,
      Concat({FrameButtons(70),
              {Label(QT_TRANSLATE_NOOP("DialogTemplate", "回転方向"), {10, 10, 28, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "回転開始角度"), {55, 10, 42, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "回転速度"), {165, 10, 28, 8}),
               rows.RadioButton("direction", Side::Left, 1021,
                                QT_TRANSLATE_NOOP("DialogTemplate", "左"), {15, 25, 23, 10}),
               rows.RadioButton("direction", Side::Right, 1022,
                                QT_TRANSLATE_NOOP("DialogTemplate", "右"), {15, 40, 23, 10}),
               rows.Slider("start-angle", 1023, {55, 30, 100, 22}),
               rows.Slider("speed", 1024, {165, 30, 100, 22})}}));
  return kTemplate;
}

// buttonId is a control of the main menu, not of this dialog, and must differ from the ids the
// other effects enter.
const EffectDialogEntry kEntry(kImageRotateEffect, {.buttonId = 1003,
                                                    .menuGroup = MenuGroup::ForMono,
                                                    .dialog = DialogKind::Plain,
                                                    .dialogTemplate = ImageRotateTemplate});

}  // namespace
