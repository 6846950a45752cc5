// Template 139: street echo.
#include <string>

#include "effects/StreetEcho.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Describes the street echo dialog, a grid of five echoes with four sliders each, and enters it in
// the effect dialog table. The constants give the grid's geometry and ids, RowSliders fills it,
// and ChorusTemplate's plainer pattern of headings, buttons and input level surrounds it.
constexpr int kRows = 5;
constexpr int kFirstRowY = 65;
constexpr int kRowPitch = 25;
// The columns are 60 apart, exactly a slider's width, so neighbours touch without overlapping.
constexpr int kColumnX[] = {25, 85, 145, 205};
constexpr int kFirstSliderId = 1027;

// Tall enough for the digit inside the sunken frame, centred on its row as before.
ControlTemplate RowNumber(const char* text, int y) {
  return Label(text, {5, y - 1, 10, 12}, kAlignCenter | kSunken | kGroup);
}

// Column order matters: it sets the ids and must match both kColumnX and the headings in the
// template.
constexpr const char* kColumnRows[] = {"level", "delay", "pan", "front-back"};

// Level, delay, left-right and front-back of each echo, one echo a line, numbered in that
// order.
std::vector<ControlTemplate> RowSliders(const RowControls& rows) {
  std::vector<ControlTemplate> sliders;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < 4; ++column) {
      // Parameter names count from 1, so the third slider of the first line is "pan1".
      const std::string name = kColumnRows[column] + std::to_string(row + 1);
      // Ids run along the lines from 1027 to 1027 + 4 * 4 + 3 = 1046. The text control has 1047,
      // so a sixth row would collide with it.
      sliders.push_back(rows.Slider(name.c_str(), kFirstSliderId + 4 * row + column,
                                    {kColumnX[column], kFirstRowY + kRowPitch * row, 60, 21}));
    }
  }
  return sliders;
}

const DialogTemplate& StreetEchoTemplate() {
  const RowControls rows(kStreetEchoEffect);
  // The row numbers' y values are written out and do not follow kFirstRowY or kRowPitch: each is
  // its slider's top plus 5, as 70 is for the line at 65.
  static const DialogTemplate kTemplate = EffectTemplate(
      kStreetEchoEffect, 139, 225,
      Concat({FrameButtons(205),
              {RowNumber(QT_TRANSLATE_NOOP("DialogTemplate", "１"), 70), RowNumber("2", 95),
               RowNumber("3", 120), RowNumber("4", 145), RowNumber("5", 170),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "レベル"), {45, 50, 20, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "ディレイ"), {100, 50, 24, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "左←→右"), {160, 50, 28, 8}),
               Label(QT_TRANSLATE_NOOP("DialogTemplate", "前←→後"), {220, 50, 28, 8})},
              RowSliders(rows),
              {RightAlignedText(1047, {245, 190, 28, 8})},
              rows.InputLevel()}));
  return kTemplate;
}

const EffectDialogEntry kEntry(kStreetEchoEffect, {.buttonId = 1007,
                                                   .menuGroup = MenuGroup::ForMonoAndStereo,
                                                   .dialog = DialogKind::Echo,
                                                   .dialogTemplate = StreetEchoTemplate});

}  // namespace
