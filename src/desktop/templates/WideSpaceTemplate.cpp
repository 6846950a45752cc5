// Template 132: wide space.
#include "effects/WideSpace.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Builds the wide-space dialog on the first call and returns the same object on later ones. The
// entry below is given the function, not a built template. Both sliders must name rows of the
// effect, or that first build aborts.
const DialogTemplate& WideSpaceTemplate() {
  const RowControls rows(kWideSpaceEffect);
  // Buttons at 45 are 14 units high, ending at 59 within the height of 69.
  static const DialogTemplate kTemplate = EffectTemplate(
      kWideSpaceEffect, 132, 69,
      {MenuButton(45),
       Label(QT_TRANSLATE_NOOP("DialogTemplate", "左ワイドボリューム"), {40, 10, 55, 8}),
       Label(QT_TRANSLATE_NOOP("DialogTemplate", "右ワイドボリューム"), {185, 10, 55, 8}),
       rows.Slider("left-wide", 1012, {5, 20, 125, 20}),
       rows.Slider("right-wide", 1013, {150, 20, 125, 20}), BuildButton(45), PlayButton(45),
       StopButton(45), FileOutputButton(45)});
  return kTemplate;
}

const EffectDialogEntry kEntry(kWideSpaceEffect, {.buttonId = 1000,
                                                  .menuGroup = MenuGroup::ForMono,
                                                  .dialog = DialogKind::Plain,
                                                  .dialogTemplate = WideSpaceTemplate});

}  // namespace
