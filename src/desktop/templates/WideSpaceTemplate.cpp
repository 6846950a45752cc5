// Template 132: wide space.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

namespace {

// Builds the wide space dialog on the first call and registers the function that returns it.
const DialogTemplate& WideSpaceTemplate() {
  // The frame buttons are listed singly, not through FrameButtons, which keeps Menu before the
  // sliders and the other four after them.
  static const DialogTemplate kTemplate = EffectTemplate(
      132, QT_TRANSLATE_NOOP("DialogTemplate", "ワイドスペース"), 69,
      {MenuButton(45),
       Label(QT_TRANSLATE_NOOP("DialogTemplate", "左ワイドボリューム"), {40, 10, 55, 8}),
       Label(QT_TRANSLATE_NOOP("DialogTemplate", "右ワイドボリューム"), {185, 10, 55, 8}),
       Slider(1012, {5, 20, 125, 20}), Slider(1013, {150, 20, 125, 20}), BuildButton(45),
       PlayButton(45), StopButton(45), FileOutputButton(45)});
  return kTemplate;
}

const TemplateRegistration kRegistration(WideSpaceTemplate);

}  // namespace
