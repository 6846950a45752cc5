// The effects' and parameters' texts in both languages.
#include "cli/EffectTexts.h"

#include <cstring>
#include <span>

#include "effects/EffectRegistry.h"

namespace {

// There is no Japanese name here because EffectButtonName takes it from the effect's caption. The
// cliName is the key and must equal the descriptor's exactly.
struct EffectText {
  const char* cliName;
  const char* englishName;
  const char* japaneseSummary;
  const char* englishSummary;
};

// The order of the rows does not matter, since TextOf searches by name. An effect without a row
// has an empty summary, and its caption serves as its name in both languages.
constexpr EffectText kEffectTexts[] = {
    {"wide-space", "Wide space",
     "左を 10 ミリ秒早く、右を 10 ミリ秒遅く鳴らし、モノラルの音に広がりを出します。",
     "Plays the left 10 ms early and the right 10 ms late: a wide image from a mono sound."},
    {"pitch-split", "Pitch split",
     "音を低い成分と高い成分に分け、片方を左、もう片方を右から鳴らします。",
     "Splits the sound into its low and high parts, one on each side."},
    {"image-move", "3D movement", "音像を二つのタイムチャートに沿って左右・前後に動かします。",
     "Moves the image left and right, front and back, along two time charts."},
    {"image-rotate", "Rotation", "音像を聞く人の周りで一定の速さで回します。",
     "Turns the image round the listener at a steady speed."},
    {"power-stereo", "Power-up stereo",
     "左右それぞれから反対側の音を引き、ステレオの広がりを大きくします (ステレオ専用)。",
     "Subtracts some of each side from the other: a wider stereo image (stereo only)."},
    {"surround", "Surround",
     "左右の差の音を遅らせ、後ろから聞こえる音として加えます (ステレオ専用)。",
     "Adds the sides' difference, delayed, as sound from behind (stereo only)."},
    {"hall-echo", "Hall echo", "ホールのような残響を加えます。反射音は後ろから前へ移っていきます。",
     "Adds a hall's reverberation; the reflections move from behind to the front."},
    {"street-echo", "Street echo", "レベル・遅れ・位置を決めた五つのエコーを加えます。",
     "Adds five echoes, each with its own level, delay and place."},
    {"chorus", "Chorus", "遅れが揺れる二つの音を加え、合唱のような厚みを出します。",
     "Adds two copies whose delay sways: a fuller, choir-like sound."},
    {"phase-invert", "Phase invert", "片方のチャンネルの位相を反転します。",
     "Inverts the phase of one channel."},
};

// The English text is itself the key, so there is no separate identifier to keep in step.
struct Translation {
  const char* english;
  const char* japanese;
};

// Units shown with a parameter, looked up by the English text in its specification. An empty unit
// is not looked up here; ParameterUnit picks a word by the kind of control.
constexpr Translation kUnits[] = {
    {"ms", "ミリ秒"},
    {"%", "%"},
    {"°", "度"},
    {"frames", "フレーム"},
    {"10 ms per step", "1 目盛り 10 ミリ秒"},
};

// Each English text must match the parameter's description character for character. If the wording
// changes in only one of the two places, the Japanese help silently shows English for that
// parameter, and EveryEffectTextIsTranslated returns false. Parameters with the same description
// can share a row.
constexpr Translation kDescriptions[] = {
    {"share of the early signal in the right channel: 30 none, toward 60 added, toward 0 taken "
     "away, up to a quarter",
     "右チャンネルに混ぜる早い方の音の量: 30 で混ぜず、60 に近づくほど足し、0 に近づくほど引きます "
     "(最大 4 分の 1)"},
    {"share of the late signal in the left channel: 30 none, toward 0 added, toward 60 taken "
     "away, up to a quarter",
     "左チャンネルに混ぜる遅い方の音の量: 30 で混ぜず、0 に近づくほど足し、60 に近づくほど引きます "
     "(最大 4 分の 1)"},
    {"the side that hears the low part, a 20-frame moving average; the other side hears the rest",
     "低音 (20 フレームの移動平均) を鳴らす側。反対側は残りの高音を鳴らします"},
    {"the image's left-right position over the sound: -90 left, 0 centre, 90 right",
     "音の長さ全体にわたる音像の左右の位置: -90 で左、0 で中央、90 で右"},
    {"the image's front-back position over the sound: 180 front, 0 behind",
     "音の長さ全体にわたる音像の前後の位置: 180 で前、0 で後ろ"},
    {"the way the image turns: left from ahead to the left, right from ahead to the right",
     "音像の回る向き: left は正面から左へ、right は正面から右へ"},
    {"rotation speed: a quarter turn takes 10 / speed seconds",
     "回転の速さ: 4 分の 1 周に 10 ÷ 速度 秒かかります"},
    {"where the image starts: 0 ahead, -90 left, 90 right, 180 behind",
     "回り始める位置: 0 で正面、-90 で左、90 で右、180 で真後ろ"},
    {"share of each channel taken from the other: position / 120, half at 60",
     "各チャンネルから引く反対側の音の量: 位置 ÷ 120 (60 で半分)"},
    {"share of the left rear signal taken from the right channel",
     "右チャンネルから引く左リアの音の量"},
    {"delay of the left rear signal, left minus right", "左リアの音 (左 − 右) の遅れ"},
    {"level of the left rear signal added to the left channel",
     "左チャンネルに足す左リアの音の大きさ"},
    {"share of the right rear signal taken from the left channel",
     "左チャンネルから引く右リアの音の量"},
    {"delay of the right rear signal, right minus left", "右リアの音 (右 − 左) の遅れ"},
    {"level of the right rear signal added to the right channel",
     "右チャンネルに足す右リアの音の大きさ"},
    {"level of the source before the effect; 100 leaves it as it is",
     "効果を加える前の元の音の大きさ。100 でそのままです"},
    {"how far behind the listener the reflections begin: 0 front, 180 behind",
     "反射音が始まる位置の後ろへの深さ: 0 で前、180 で後ろ"},
    {"level of the early echo; the reflections start at about half of it",
     "最初のエコーの大きさ。反射音はその半分ほどから始まります"},
    {"number of reflections, one every 50 ms; also the early echo's delay in ms",
     "反射音の数 (50 ミリ秒ごとに一つ)。最初のエコーの遅れ (ミリ秒) でもあります"},
    {"level of echo 1", "エコー 1 の大きさ"},
    {"delay of echo 1", "エコー 1 の遅れ"},
    {"echo 1 from -90 left to 90 right", "エコー 1 の左右の位置: -90 で左、90 で右"},
    {"echo 1 from -90 front to 90 behind", "エコー 1 の前後の位置: -90 で前、90 で後ろ"},
    {"level of echo 2", "エコー 2 の大きさ"},
    {"delay of echo 2", "エコー 2 の遅れ"},
    {"echo 2 from -90 left to 90 right", "エコー 2 の左右の位置: -90 で左、90 で右"},
    {"echo 2 from -90 front to 90 behind", "エコー 2 の前後の位置: -90 で前、90 で後ろ"},
    {"level of echo 3", "エコー 3 の大きさ"},
    {"delay of echo 3", "エコー 3 の遅れ"},
    {"echo 3 from -90 left to 90 right", "エコー 3 の左右の位置: -90 で左、90 で右"},
    {"echo 3 from -90 front to 90 behind", "エコー 3 の前後の位置: -90 で前、90 で後ろ"},
    {"level of echo 4", "エコー 4 の大きさ"},
    {"delay of echo 4", "エコー 4 の遅れ"},
    {"echo 4 from -90 left to 90 right", "エコー 4 の左右の位置: -90 で左、90 で右"},
    {"echo 4 from -90 front to 90 behind", "エコー 4 の前後の位置: -90 で前、90 で後ろ"},
    {"level of echo 5", "エコー 5 の大きさ"},
    {"delay of echo 5", "エコー 5 の遅れ"},
    {"echo 5 from -90 left to 90 right", "エコー 5 の左右の位置: -90 で左、90 で右"},
    {"echo 5 from -90 front to 90 behind", "エコー 5 の前後の位置: -90 で前、90 で後ろ"},
    {"share of each voice taken from the other side: position / 400",
     "各ボイスを反対側から引く量: 位置 ÷ 400"},
    {"delay of the two voices", "二つのボイスの遅れ"},
    {"how far the voices' delay sways either way", "ボイスの遅れが前後に揺れる幅"},
    {"level of the two voices: position / 200", "二つのボイスの大きさ: 位置 ÷ 200"},
    {"the channel whose phase is inverted", "位相を反転するチャンネル"},
};

// Compares the characters, not the pointers, since the two names come from different tables. The
// result points into the constant table, so it stays valid for the whole run; null means the
// effect has no row.
const EffectText* TextOf(const EffectDescriptor& effect) {
  for (const EffectText& text : kEffectTexts) {
    if (std::strcmp(text.cliName, effect.cliName) == 0) return &text;
  }
  return nullptr;
}

// The Japanese of english from table; null when it has none.
const char* JapaneseOf(std::span<const Translation> table, const char* english) {
  for (const Translation& translation : table) {
    if (std::strcmp(translation.english, english) == 0) return translation.japanese;
  }
  return nullptr;
}

// English is returned without a search, so a missing row shows only in Japanese, where the English
// text takes its place rather than leaving a gap.
std::string InLanguage(std::span<const Translation> table, const char* english, Language language) {
  if (language == Language::English) return english;
  const char* japanese = JapaneseOf(table, english);
  return japanese != nullptr ? japanese : english;
}

}  // namespace

// The caption is the Japanese name, and it also serves in English when the effect has no row.
std::string EffectButtonName(const EffectDescriptor& effect, Language language) {
  const EffectText* text = TextOf(effect);
  if (language == Language::Japanese || text == nullptr) return effect.caption;
  return text->englishName;
}

// Empty for an effect without a row, in either language, since there is no other text to fall back
// on.
std::string EffectSummary(const EffectDescriptor& effect, Language language) {
  const EffectText* text = TextOf(effect);
  if (text == nullptr) return {};
  return language == Language::Japanese ? text->japaneseSummary : text->englishSummary;
}

std::string ParameterUnit(const ParameterSpec& parameter, Language language) {
  // The unit must not be null; an empty string is the way to say that a parameter has none. "ms",
  // for example, stays "ms" in English and is looked up in kUnits for Japanese.
  if (*parameter.unit != '\0') return InLanguage(kUnits, parameter.unit, language);
  const bool japanese = language == Language::Japanese;
  // Without a unit of its own, a parameter is described by its control: steps for a slider, the
  // two sides for a radio pair, points for a chart.
  switch (parameter.kind) {
    case ControlKind::Slider:
      return japanese ? "目盛り" : "steps";
    case ControlKind::RadioPair:
      return japanese ? "left または right" : "left or right";
    case ControlKind::Chart:
      return japanese ? "チャートの点" : "chart points";
  }
  return {};
}

// The specification carries the English text, so English needs nothing from the table.
std::string ParameterDescription(const ParameterSpec& parameter, Language language) {
  return InLanguage(kDescriptions, parameter.description, language);
}

// Finds the gaps that the functions above would cover with a fallback: an effect without a row,
// and a unit or description without its Japanese. It stops at the first gap and does not say which
// one it was. Rows that no effect uses go unnoticed.
bool EveryEffectTextIsTranslated() {
  for (const EffectDescriptor* effect : AllEffects()) {
    if (TextOf(*effect) == nullptr) return false;
    for (const ParameterSpec& parameter : effect->parameters) {
      // An empty unit is no gap, because ParameterUnit supplies both languages for it.
      if (*parameter.unit != '\0' && JapaneseOf(kUnits, parameter.unit) == nullptr) return false;
      if (JapaneseOf(kDescriptions, parameter.description) == nullptr) return false;
    }
  }
  return true;
}
