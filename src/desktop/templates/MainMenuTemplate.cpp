// Template 102: the main menu, laid out from the registry: each menu group under its banner,
// its effects' buttons in rows of up to four.
#include <algorithm>

#include "effects/EffectRegistry.h"
#include "templates/DialogTemplates.h"
#include "templates/EffectDialogTable.h"
#include "templates/TemplateControls.h"

namespace {

// Lays out the main menu from the effect registry and the effect dialog table. LaidOutMainMenu
// walks the groups from top to bottom, gathers each one's effects in registry order and passes
// them to AddGroup, which appends controls and returns where the next separator goes. That value
// carries the layout downwards and finally sets the dialog's height.
constexpr int kMenuWidth = 231;
constexpr int kButtonsWidth = 220;
constexpr int kButtonHeight = 14;
constexpr int kButtonsPerRow = 4;

struct GroupHeading {
  MenuGroup group;
  int banner;
  const char* note;  // null when the group has none
  int noteX;
  int noteWidth;
};

// The order here is the order on the menu. An effect whose group has no line here would get no
// button.
constexpr GroupHeading kGroups[] = {
    {MenuGroup::ForMono, 130,
     QT_TRANSLATE_NOOP("DialogTemplate",
                       "※ ステレオ音声は一度モノラル変換された後、効果を加えます。"),
     25, 186},
    {MenuGroup::ForStereo, 129,
     QT_TRANSLATE_NOOP("DialogTemplate", "※ モノラル音声には効果はありません.。"), 65, 118},
    {MenuGroup::ForMonoAndStereo, 131, nullptr, 0, 0},
};

// The group's banner, note and buttons from top; returns where the line below them lies.
int AddGroup(const GroupHeading& heading, const std::vector<const EffectDescriptor*>& effects,
             int top, std::vector<ControlTemplate>& controls) {
  controls.push_back(StaticBitmap(heading.banner, {25, top, 183, 27}));
  // The banner is 27 high, which leaves a gap of 8; a note, from top + 30 to top + 38, pushes the
  // buttons down to top + 45.
  int y = top + 35;
  if (heading.note != nullptr) {
    controls.push_back(Label(heading.note, {heading.noteX, top + 30, heading.noteWidth, 8}));
    y += 10;
  }
  // effects must not be empty, or the division below is by zero; the caller skips empty groups.
  const int columns = std::min(static_cast<int>(effects.size()), kButtonsPerRow);
  // Fewer than four buttons share the full width: three get 220 / 3 = 73 each, four get 55.
  const int width = kButtonsWidth / columns;
  for (size_t i = 0; i < effects.size(); ++i) {
    const int row = static_cast<int>(i) / kButtonsPerRow;
    const int column = static_cast<int>(i) % kButtonsPerRow;
    controls.push_back(
        PushButton(DialogFactsOf(*effects[i]).buttonId, effects[i]->name.japanese,
                   {5 + column * width, y + row * kButtonHeight, width, kButtonHeight}));
  }
  // Rounds up: four effects make (4 + 3) / 4 = 1 row, five make 2.
  const int rows = (static_cast<int>(effects.size()) + kButtonsPerRow - 1) / kButtonsPerRow;
  // 20 is the last row's height of 14 and a gap of 6. A first group at top 5 with a note and one
  // row returns 50 + 20 = 70.
  return y + (rows - 1) * kButtonHeight + 20;
}

DialogTemplate LaidOutMainMenu() {
  std::vector<ControlTemplate> controls;
  int top = 5;
  // 0 means no group has been placed yet, so no separator is drawn above the first.
  int line = 0;
  for (const GroupHeading& heading : kGroups) {
    std::vector<const EffectDescriptor*> effects;
    for (const EffectDescriptor* effect : AllEffects()) {
      if (DialogFactsOf(*effect).menuGroup == heading.group) effects.push_back(effect);
    }
    if (effects.empty()) continue;
    if (line != 0) controls.push_back(EtchedLine({0, line, 230, 1}));
    line = AddGroup(heading, effects, top, controls);
    top = line + 5;
  }
  controls.push_back(EtchedLine({0, line, 229, 1}));
  const int buttons = line + 10;
  controls.push_back(PushButton(kIdCancel, QT_TRANSLATE_NOOP("DialogTemplate", "終了(&X)"),
                                {175, buttons, 50, kButtonHeight}));
  controls.push_back(PushButton(1048, QT_TRANSLATE_NOOP("DialogTemplate", "ヘルプ(&H)"),
                                {120, buttons, 50, kButtonHeight}));
  return {kMainMenuTemplate, "ORBELLE Ver1.01", kMenuWidth,          buttons + kButtonHeight + 5,
          kDialogFontName,   kDialogFontPoints, std::move(controls), true};
}

}  // namespace

const DialogTemplate& MainMenuTemplate() {
  // The first call must come after static construction, since DialogFactsOf aborts for an effect
  // whose entry has not been made yet.
  static const DialogTemplate kTemplate = LaidOutMainMenu();
  return kTemplate;
}
