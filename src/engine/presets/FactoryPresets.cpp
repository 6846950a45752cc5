// The factory presets' table.
#include "presets/FactoryPresets.h"

#include <cstring>

namespace {

// The first column must equal an effect's cliName, or FactoryPresetsOf never finds the row. The
// last column is read by ParsePresetText, so it must use that effect's own parameter names, with
// values in their ranges and one control on each line. Controls left out take their start
// positions: "low-side = left" alone is a complete preset.
constexpr FactoryPreset kFactoryPresets[] = {
    {"wide-space",
     "subtle",
     {"控えめな広がり", "Subtle width"},
     "left-wide = 10\nright-wide = 10\n"},
    {"wide-space", "widest", {"最大の広がり", "Widest"}, "left-wide = 60\nright-wide = 60\n"},
    {"wide-space",
     "lean-left",
     {"左寄りの広がり", "Leaning left"},
     "left-wide = 50\nright-wide = 10\n"},
    {"pitch-split", "low-left", {"低音を左に", "Low on the left"}, "low-side = left\n"},
    {"pitch-split", "low-right", {"低音を右に", "Low on the right"}, "low-side = right\n"},
    {"image-move", "left-to-right", {"左から右へ", "Left to right"}, "left-right = 0:-90,254:90\n"},
    {"image-move",
     "swing",
     {"左右に往復", "Swing left and right"},
     "left-right = 0:-90,63:90,127:-90,190:90,254:-90\n"},
    {"image-move",
     "pass-by",
     {"前後に往復", "Front and back again"},
     "left-right = 0:-90,254:90\nfront-back = 0:180,127:0,254:180\n"},
    {"image-rotate",
     "slow-left",
     {"ゆっくり左回り", "Slowly to the left"},
     "direction = left\nspeed = 10\n"},
    {"image-rotate",
     "fast-right",
     {"速く右回り", "Fast to the right"},
     "direction = right\nspeed = 100\n"},
    {"power-stereo", "gentle", {"控えめ", "Gentle"}, "volume = 10\n"},
    {"power-stereo", "strong", {"強め", "Strong"}, "volume = 60\n"},
    {"surround",
     "small-room",
     {"小さな部屋", "Small room"},
     "left-level = 30\nleft-delay = 20\nright-level = 30\nright-delay = 30\n"},
    {"surround",
     "wide-rear",
     {"広い後方", "Wide rear"},
     "input-level = 80\nleft-level = 80\nleft-delay = 60\nright-level = 80\nright-delay = 100\n"},
    {"hall-echo", "small-hall", {"小ホール", "Small hall"}, "level = 30\ntime = 10\n"},
    {"hall-echo",
     "large-hall",
     {"大ホール", "Large hall"},
     "input-level = 60\nlevel = 70\ntime = 50\ndepth = 150\n"},
    {"street-echo",
     "alley",
     {"狭い路地", "Narrow alley"},
     "delay1 = 5\ndelay2 = 8\ndelay3 = 12\ndelay4 = 15\ndelay5 = 20\n"},
    {"street-echo",
     "square",
     {"広場", "Open square"},
     "input-level = 80\nlevel1 = 100\nlevel2 = 70\nlevel3 = 50\nlevel4 = 30\nlevel5 = 15\n"
     "delay1 = 20\ndelay2 = 40\ndelay3 = 60\ndelay4 = 80\ndelay5 = 100\n"},
    {"chorus",
     "light",
     {"軽いコーラス", "Light chorus"},
     "level = 30\nstrength = 10\ndepth = 30\n"},
    {"chorus",
     "deep",
     {"深いコーラス", "Deep chorus"},
     "input-level = 80\nlevel = 80\ndelay = 30\nstrength = 50\ndepth = 150\n"},
    {"phase-invert", "left-side", {"左を反転", "Left inverted"}, "side = left\n"},
    {"phase-invert", "right-side", {"右を反転", "Right inverted"}, "side = right\n"},
};

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and nobody has
// to free it.
std::span<const FactoryPreset> AllFactoryPresets() { return kFactoryPresets; }

// The pointers lead into the constant table and are not owned by the caller. They keep the table's
// order; an effect without presets gives an empty vector.
std::vector<const FactoryPreset*> FactoryPresetsOf(const EffectDescriptor& effect) {
  std::vector<const FactoryPreset*> presets;
  for (const FactoryPreset& preset : kFactoryPresets) {
    // Both names are C strings, so their characters are compared; == would compare only the
    // addresses.
    if (std::strcmp(preset.effect, effect.cliName) == 0) presets.push_back(&preset);
  }
  return presets;
}

bool FactoryPresetValues(const EffectDescriptor& effect, const FactoryPreset& preset,
                         ParameterValues& values, PresetProblem& problem) {
  // ParsePresetText fills in only the line and the reason, so the path is set here beforehand, and
  // it is set even when the parse succeeds. A factory preset has no file, and
  // "surround/small-room" stands in for one in the message.
  problem.path = std::string(effect.cliName) + "/" + preset.name;
  return ParsePresetText(effect, preset.text, values, problem);
}
