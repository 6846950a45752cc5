// Template 102: the main menu.
#include "templates/DialogTemplates.h"
#include "templates/TemplateControls.h"

const DialogTemplate& MainMenuTemplate() {
  static const DialogTemplate kTemplate = {
      kMainMenuTemplate,
      "ORBELLE Ver1.01",
      231,
      229,
      kDialogFontName,
      kDialogFontPoints,
      {StaticBitmap(130, {25, 5, 183, 27}),
       Label("※ ステレオ音声は一度モノラル変換された後、効果を加えます。", {25, 35, 186, 8}),
       PushButton(1000, "ワイドスペース", {5, 50, 55, 14}),
       PushButton(1001, "音程分離", {60, 50, 55, 14}),
       PushButton(1002, "3D音像移動", {115, 50, 55, 14}),
       PushButton(1003, "音像回転", {170, 50, 55, 14}),
       EtchedLine({0, 70, 230, 1}),
       StaticBitmap(129, {25, 75, 183, 27}),
       Label("※ モノラル音声には効果はありません.。", {65, 105, 118, 8}),
       PushButton(1004, "パワーアップ ステレオ", {5, 120, 110, 14}),
       PushButton(1005, "サラウンド", {115, 120, 110, 14}),
       EtchedLine({0, 140, 230, 1}),
       StaticBitmap(131, {25, 145, 183, 27}),
       PushButton(1006, "ホールエコー", {5, 180, 55, 14}),
       PushButton(1007, "街路エコー", {60, 180, 55, 14}),
       PushButton(1008, "コーラス", {115, 180, 55, 14}),
       PushButton(1009, "片側位相反転", {170, 180, 55, 14}),
       EtchedLine({0, 200, 229, 1}),
       PushButton(kIdCancel, "終了(&X)", {175, 210, 50, 14}),
       PushButton(1048, "ヘルプ(&H)", {120, 210, 50, 14})},
      true};
  return kTemplate;
}
