// Template 100: the About box.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

// Builds the About box on the first call and returns that same object from then on; its icon id,
// 128, is the one ArtworkImage answers with the application icon.
const DialogTemplate& AboutBoxTemplate() {
  static const DialogTemplate kTemplate = {
      kAboutBoxTemplate,
      QT_TRANSLATE_NOOP("DialogTemplate", "ﾊﾞｰｼﾞｮﾝ情報 ZELMO100"),
      217,
      55,
      kDialogFontName,
      kDialogFontPoints,
      {StaticIcon(128, {11, 17, 20, 20}),
       Label(QT_TRANSLATE_NOOP("DialogTemplate", "ZELMO100 Version 1.01"), {40, 10, 119, 8},
             kStyleNone),
       DefaultPushButton(kIdOk, "OK", {178, 7, 32, 14})}};
  return kTemplate;
}
