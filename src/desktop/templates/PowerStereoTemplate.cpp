// Template 136: power-up stereo.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

namespace {

// Builds the power-up stereo dialog on the first call and registers the function that returns it.
const DialogTemplate& PowerStereoTemplate() {
  // The note's adjacent literals join into one source text. Its box ends at y 20 + 20 = 40,
  // exactly where the slider begins.
  static const DialogTemplate kTemplate = EffectTemplate(
      136, QT_TRANSLATE_NOOP("DialogTemplate", "パワーアップ ステレオ"), 95,
      Concat(
          {FrameButtons(70),
           {Label(QT_TRANSLATE_NOOP("DialogTemplate", "パワーアップボリューム"), {10, 10, 70, 8}),
            Slider(1024, {10, 40, 260, 25}),
            Label(QT_TRANSLATE_NOOP(
                      "DialogTemplate",
                      "注) "
                      "出力された音声が歪むのをさけるため、パワーアップボリュームを上げると自動的に"
                      "レベルを下げます。そのため音が少し小さくなります。"),
                  {10, 20, 260, 20})}}));
  return kTemplate;
}

const TemplateRegistration kRegistration(PowerStereoTemplate);

}  // namespace
