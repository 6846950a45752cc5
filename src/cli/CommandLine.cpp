// Command-line parsing, --help and --list.
#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <string_view>

#include "cli/EffectTexts.h"
#include "cli/PresetOptions.h"
#include "effects/EffectRegistry.h"
#include "language/Language.h"
#include "presets/ParameterText.h"
#include "render/RenderThreads.h"

namespace {

// A text in the run's language.
std::string Text(const char* japanese, const char* english) {
  return InProgramLanguage(japanese, english);
}

std::string RangeText(const ParameterSpec& parameter) {
  std::ostringstream text;
  switch (parameter.kind) {
    case ControlKind::Slider:
      text << parameter.minimum << ".." << parameter.maximum;
      break;
    case ControlKind::RadioPair:
      text << parameter.choices[0] << Text(" または ", " or ") << parameter.choices[1];
      break;
    case ControlKind::Chart:
      text << "INDEX:VALUE,..." << Text(" (INDEX は 0..", " with INDEX 0..")
           << parameter.chart.count - 1 << Text("、VALUE は ", " and VALUE ")
           << parameter.chart.minimum << ".." << parameter.chart.maximum << Text(")", "");
      break;
  }
  return text.str();
}

std::string EffectNames() {
  std::string names;
  for (const EffectDescriptor* effect : AllEffects()) {
    if (!names.empty()) names += ", ";
    names += effect->cliName;
  }
  return names;
}

// A parameter as given: its name without "--", and its value unless it still needs one.
struct GivenOption {
  std::string name;
  std::optional<std::string> value;
};

// The command line split into the names (effect, input, output) and the options, wherever
// they stand; "--" ends the options. -h, --help, --list and --version take no value, every
// other option the text after '=' or the next argument.
struct SplitArguments {
  std::vector<std::string> names;
  std::vector<GivenOption> options;
  bool help = false;
  bool list = false;
  bool version = false;
  std::string unexpected;  // a short option that means nothing here
};

SplitArguments Split(const std::vector<std::string>& arguments) {
  SplitArguments split;
  bool onlyNames = false;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // "-" alone is a name, not an option.
    if (onlyNames || argument.size() < 2 || argument[0] != '-') {
      split.names.push_back(argument);
    } else if (argument == "--") {
      onlyNames = true;
    } else if (argument == "-h" || argument == "--help") {
      split.help = true;
    } else if (argument == "--list") {
      split.list = true;
    } else if (argument == "--version") {
      split.version = true;
    } else if (argument[1] != '-') {
      if (split.unexpected.empty()) split.unexpected = argument;
    } else {
      GivenOption option;
      const size_t equals = argument.find('=');
      option.name = argument.substr(2, equals == std::string::npos ? equals : equals - 2);
      if (equals != std::string::npos) {
        option.value = argument.substr(equals + 1);
      } else if (i + 1 < arguments.size()) {
        option.value = arguments[++i];
      }
      split.options.push_back(std::move(option));
    }
  }
  return split;
}

// --format NAME and --quality N: how the result is written, whatever the effect.
bool ApplyOutputOption(const GivenOption& option, RenderRequest& request, std::string& error) {
  const bool format = option.name == "format";
  const std::string range =
      format ? OutputFormatNames()
             : std::to_string(kLowestQuality) + ".." + std::to_string(kHighestQuality);
  if (!option.value) {
    error = "--" + option.name + Text(" には値が必要です: ", " needs a value: ") + range;
    return false;
  }
  OutputFormat named = OutputFormat::kWav;
  int quality = -1;
  const std::string& text = *option.value;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), quality);
  const bool parsed = format ? OutputFormatNamed(text, named)
                             : status == std::errc() && end == text.data() + text.size() &&
                                   quality >= kLowestQuality && quality <= kHighestQuality;
  if (!parsed) {
    error = "--" + option.name + Text(" は ", " must be ") + range + Text("、'", ", not '") +
            *option.value + Text("' は使えません", "'");
    return false;
  }
  if (format) {
    request.outputFormat = named;
  } else {
    request.quality = quality;
  }
  return true;
}

bool ApplyOptions(const std::vector<GivenOption>& options, RenderRequest& request,
                  std::string& error) {
  const EffectDescriptor& effect = *request.effect;
  const std::string threadRange = "1.." + std::to_string(kMaxRenderThreads);
  // A preset is where the values start, whatever stands before or after it.
  for (const GivenOption& option : options) {
    if (option.name == kPresetOption && !ApplyPreset(effect, option.value, request.values, error))
      return false;
  }
  for (const GivenOption& option : options) {
    const std::string& name = option.name;
    if (name == "format" || name == "quality") {
      if (!ApplyOutputOption(option, request, error)) return false;
      continue;
    }
    if (name == kPresetOption) continue;
    const bool threads = name == "threads";
    size_t index = 0;
    while (index < effect.parameters.size() && name != effect.parameters[index].cliName) ++index;
    if (!threads && index == effect.parameters.size()) {
      error = std::string(effect.cliName) + Text(" にはパラメーター --", " has no parameter --") +
              name + Text(" がありません", "");
      return false;
    }
    const std::string range = threads ? threadRange : RangeText(effect.parameters[index]);
    if (!option.value) {
      error = "--" + name + Text(" には値が必要です: ", " needs a value: ") + range;
      return false;
    }
    const std::string& text = *option.value;
    const bool parsed =
        threads ? ParseThreadCount(text, request.threads)
                : ParseParameterText(effect.parameters[index], text, request.values[index]);
    if (!parsed) {
      error = "--" + name + Text(" は ", " must be ") + range + Text("、'", ", not '") + text +
              Text("' は使えません", "'");
      return false;
    }
  }
  return true;
}

bool FindNamedEffect(const std::string& name, RenderRequest& request, std::string& error) {
  request.effect = FindEffect(name);
  if (request.effect != nullptr) return true;
  error = Text("効果 '", "unknown effect '") + name +
          Text("' はありません。効果: ", "'; effects: ") + EffectNames();
  return false;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, RenderRequest& request,
                      std::string& error) {
  const SplitArguments split = Split(arguments);
  if (!split.unexpected.empty()) {
    error = Text("使えない引数 '", "unexpected argument '") + split.unexpected + "'";
    return false;
  }
  if (split.version) {
    request.mode = RenderRequest::Mode::Version;
    return true;
  }
  const auto listPresets =
      std::find_if(split.options.begin(), split.options.end(),
                   [](const GivenOption& option) { return option.name == kListPresetsOption; });
  if (listPresets != split.options.end()) {
    request.mode = RenderRequest::Mode::ListPresets;
    if (listPresets->value) return FindNamedEffect(*listPresets->value, request, error);
    error = "--list-presets" + Text(" には効果が必要です: ", " needs an effect: ") + EffectNames();
    return false;
  }
  if (split.help || split.list) {
    request.mode = split.help ? RenderRequest::Mode::Help : RenderRequest::Mode::List;
    if (split.names.empty()) return true;
    // --help EFFECT and --list EFFECT describe that one effect.
    request.mode = RenderRequest::Mode::Help;
    return FindNamedEffect(split.names[0], request, error);
  }
  if (split.names.size() != 3) {
    if (split.names.size() > 3) {
      error = Text("使えない引数 '", "unexpected argument '") + split.names[3] + "'";
    } else {
      error = Text(
          "使い方: orbelle-render 効果 入力.wav 出力.wav [--パラメーター 値]... (--help を参照)",
          "usage: orbelle-render EFFECT INPUT.wav OUTPUT.wav [--PARAM VALUE]... (see --help)");
    }
    return false;
  }
  request.mode = RenderRequest::Mode::Render;
  if (!FindNamedEffect(split.names[0], request, error)) return false;
  request.inputPath = split.names[1];
  request.outputPath = split.names[2];
  request.values = StartValues(*request.effect);
  return ApplyOptions(split.options, request, error);
}

std::string UsageText() {
  return Text(
             "使い方:\n"
             "  orbelle-render 効果 入力.wav 出力.wav [--パラメーター 値]... [--threads N]\n"
             "  orbelle-render 効果 --output-dir フォルダー [-j N] [--パラメーター 値]... "
             "入力.wav...\n"
             "  orbelle-render --list [効果]\n"
             "  orbelle-render --list-presets 効果\n"
             "  orbelle-render --help [効果]\n"
             "  orbelle-render --version\n"
             "\n"
             "WAV ファイル (8・16・24・32 ビット PCM、32・64 ビット浮動小数点、A-law、µ-law。"
             "RIFF、RF64、BW64)\n"
             "に Orbelle の効果を一つ加え、結果をステレオの WAV ファイルに書き込みます。\n"
             "デスクトッププログラムの構築とファイル出力とバイト単位で同じです。\n"
             "指定しないパラメーターはコントロールの初期位置になります。値はコントロールの位置です"
             "\n"
             "(--パラメーター=値 とも書けます)。オプションはファイル名の前にも後にも書け、-- "
             "より後は\n"
             "ファイル名です。--list はすべての効果とパラメーターを、--help 効果 "
             "はその効果の働きと\n"
             "各パラメーターの意味・単位・範囲を表示します。\n"
             "--threads N は N 本のスレッドで処理します (指定しなければ使えるコアごとに一本)。\n"
             "--output-dir では各入力を フォルダー/<名前>.wav に、N 個ずつ同時に書き込みます。\n"
             "FLAC・MP3・Ogg・Opus・AIFF・CAF・W64 など libsndfile "
             "が読める形式も読めます。出力名が\n"
             ".flac・.ogg・.opus・.aiff ならその形式で書きます (--format wav|flac|ogg|opus|aiff "
             "は名前によらず、\n"
             "--quality 0..10 は Ogg と Opus の品質で初期値 5)。\n"
             "--preset 名前 はその効果のプリセットから始めます (コマンドラインのパラメーターが"
             "優先)。\n"
             "\n"
             "効果: ",
             "Usage:\n"
             "  orbelle-render EFFECT INPUT.wav OUTPUT.wav [--PARAM VALUE]... [--threads N]\n"
             "  orbelle-render EFFECT --output-dir DIR [-j N] [--PARAM VALUE]... INPUT.wav...\n"
             "  orbelle-render --list [EFFECT]\n"
             "  orbelle-render --list-presets EFFECT\n"
             "  orbelle-render --help [EFFECT]\n"
             "  orbelle-render --version\n"
             "\n"
             "Runs one Orbelle effect on a WAV file (8-, 16-, 24- or 32-bit PCM, 32- or 64-bit\n"
             "float, A-law or µ-law; RIFF, RF64 or BW64) and writes the result as a stereo WAV\n"
             "file, byte for byte as the desktop program's Build and File output.\n"
             "A parameter not given takes its control's start position; values are control\n"
             "positions (--PARAM=VALUE works too). Options may stand before or after the file\n"
             "names; after -- every argument is a file name. --list shows every effect and\n"
             "parameter; --help EFFECT what the effect does and each parameter's meaning, unit\n"
             "and range.\n"
             "--threads N renders on N threads; without it, on one per usable core.\n"
             "With --output-dir each INPUT goes to DIR/<name>.wav, N at once (one per core).\n"
             "FLAC, MP3, Ogg, Opus, AIFF, CAF, W64 and the other formats libsndfile reads are\n"
             "read too; an OUTPUT named .flac, .ogg, .opus or .aiff is written in that format\n"
             "(--format wav|flac|ogg|opus|aiff whatever the name; --quality 0..10 for Ogg and\n"
             "Opus, 5 by default).\n"
             "--preset NAME starts from the effect's preset of that name; --PARAM options win.\n"
             "\n"
             "Effects: ") +
         EffectNames() + "\n\n" +
         Text(
             "終了ステータス: 0 書き込んだ、1 入力を読めなかった・出力を書き込めなかった、2 "
             "使い方の誤り。\n",
             "Exit status: 0 written, 1 source refused or output not written, 2 usage error.\n");
}

std::string EffectHelpText(const EffectDescriptor& effect) {
  const Language language = ProgramLanguage();
  std::ostringstream text;
  text << effect.cliName << " (" << EffectButtonName(effect, language) << ")\n  "
       << EffectSummary(effect, language) << "\n\n";
  for (const ParameterSpec& parameter : effect.parameters) {
    text << "  --" << parameter.cliName << "  " << RangeText(parameter) << "  ("
         << Text("初期値 ", "default ") << StartText(parameter, ProgramLanguage())
         << Text("、単位: ", "; unit: ") << ParameterUnit(parameter, language) << ")\n      "
         << ParameterDescription(parameter, language) << "\n";
  }
  return text.str();
}

std::string VersionText() { return std::string("orbelle-render ") + ORBELLE_VERSION + "\n"; }

std::string EffectListText() {
  std::ostringstream text;
  for (const EffectDescriptor* effect : AllEffects()) {
    text << effect->cliName << "\n";
    for (const ParameterSpec& parameter : effect->parameters) {
      text << "  --" << parameter.cliName << "  " << RangeText(parameter) << "  ("
           << Text("初期値 ", "default ") << StartText(parameter, ProgramLanguage()) << ")\n";
    }
  }
  return text.str();
}
