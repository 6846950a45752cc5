// Template 136: power-up stereo.
#include "effects/PowerStereo.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the power-up stereo dialog, one slider with a note, and enters it in the effect dialog
// table, from which the template is built when first asked for.
const DialogTemplate& PowerStereoTemplate() {
  const RowControls rows(kPowerStereoEffect);
  // The note comes last in the list but lies between caption and slider, from y 20 to 40, where
  // the slider starts. Its adjacent literals join into one text, which is also its translation
  // key.
  static const DialogTemplate kTemplate = EffectTemplate(
      kPowerStereoEffect, 136, 95,
      Concat(
          {FrameButtons(70),
           {Label(QT_TRANSLATE_NOOP("DialogTemplate", "パワーアップボリューム"), {10, 10, 70, 8}),
            rows.Slider("volume", 1024, {10, 40, 260, 25}),
            Label(QT_TRANSLATE_NOOP(
                      "DialogTemplate",
                      "注) "
                      "出力された音声が歪むのをさけるため、パワーアップボリュームを上げると自動的に"
                      "レベルを下げます。そのため音が少し小さくなります。"),
                  {10, 20, 260, 20})}}));
  return kTemplate;
}

const EffectDialogEntry kEntry(kPowerStereoEffect, {.buttonId = 1004,
                                                    .menuGroup = MenuGroup::ForStereo,
                                                    .dialog = DialogKind::Plain,
                                                    .dialogTemplate = PowerStereoTemplate});

}  // namespace
