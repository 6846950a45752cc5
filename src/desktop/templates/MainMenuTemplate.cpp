// Template 102: the main menu.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

// Lays out the main menu as three bands, each headed by a bitmap, above a row with the quit and
// help buttons. The template is built on the first call and shared by later ones. Unlike the
// effect dialogs it fills DialogTemplate directly, since EffectTemplate would fix the width at
// 283. The function has external linkage and no registration object beside it.
const DialogTemplate& MainMenuTemplate() {
  // Buttons touch edge to edge between x 5 and x 225: four of 55 units or two of 110 fill the same
  // 220, so a changed width moves its neighbours too.
  static const DialogTemplate kTemplate = {
      kMainMenuTemplate,
      "ORBELLE Ver1.01",
      231,
      229,
      kDialogFontName,
      kDialogFontPoints,
      {StaticBitmap(130, {25, 5, 183, 27}),
       Label(QT_TRANSLATE_NOOP("DialogTemplate",
                               "※ ステレオ音声は一度モノラル変換された後、効果を加えます。"),
             {25, 35, 186, 8}),
       PushButton(1000, QT_TRANSLATE_NOOP("DialogTemplate", "ワイドスペース"), {5, 50, 55, 14}),
       PushButton(1001, QT_TRANSLATE_NOOP("DialogTemplate", "音程分離"), {60, 50, 55, 14}),
       PushButton(1002, QT_TRANSLATE_NOOP("DialogTemplate", "3D音像移動"), {115, 50, 55, 14}),
       PushButton(1003, QT_TRANSLATE_NOOP("DialogTemplate", "音像回転"), {170, 50, 55, 14}),
       EtchedLine({0, 70, 230, 1}),
       StaticBitmap(129, {25, 75, 183, 27}),
       Label(QT_TRANSLATE_NOOP("DialogTemplate", "※ モノラル音声には効果はありません.。"),
             {65, 105, 118, 8}),
       PushButton(1004, QT_TRANSLATE_NOOP("DialogTemplate", "パワーアップ ステレオ"),
                  {5, 120, 110, 14}),
       PushButton(1005, QT_TRANSLATE_NOOP("DialogTemplate", "サラウンド"), {115, 120, 110, 14}),
       EtchedLine({0, 140, 230, 1}),
       StaticBitmap(131, {25, 145, 183, 27}),
       PushButton(1006, QT_TRANSLATE_NOOP("DialogTemplate", "ホールエコー"), {5, 180, 55, 14}),
       PushButton(1007, QT_TRANSLATE_NOOP("DialogTemplate", "街路エコー"), {60, 180, 55, 14}),
       PushButton(1008, QT_TRANSLATE_NOOP("DialogTemplate", "コーラス"), {115, 180, 55, 14}),
       PushButton(1009, QT_TRANSLATE_NOOP("DialogTemplate", "片側位相反転"), {170, 180, 55, 14}),
       EtchedLine({0, 200, 229, 1}),
       PushButton(kIdCancel, QT_TRANSLATE_NOOP("DialogTemplate", "終了(&X)"), {175, 210, 50, 14}),
       PushButton(1048, QT_TRANSLATE_NOOP("DialogTemplate", "ヘルプ(&H)"), {120, 210, 50, 14})},
      true};
  return kTemplate;
}
