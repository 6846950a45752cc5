// Command-line parsing, --help and --list.
#include "cli/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <sstream>
#include <string_view>

#include "cli/EffectTexts.h"
#include "cli/PresetOptions.h"
#include "cli/TerminalColumns.h"
#include "effects/EffectRegistry.h"
#include "language/Language.h"
#include "presets/ParameterText.h"
#include "render/RenderThreads.h"

namespace {

// A text in the run's language.
std::string Text(const char* japanese, const char* english) {
  // Returning std::string rather than a plain pointer lets callers join the pieces with +.
  return InProgramLanguage(japanese, english);
}

// The same text serves --help, --list and the error messages of ApplyOptions, so the accepted
// range reads alike everywhere. A slider from -90 to 90 gives "-90..90".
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
      // Indexes count from 0, so a chart of 10 points shows 0..9, the same bounds that ParseChart
      // enforces.
      text << "INDEX:VALUE,..." << Text(" (INDEX は 0..", " with INDEX 0..")
           << parameter.chart.count - 1 << Text("、VALUE は ", " and VALUE ")
           << parameter.chart.minimum << ".." << parameter.chart.maximum << Text(")", "");
      break;
  }
  return text.str();
}

// Taken from the registry on each call, so the usage text and the unknown-effect message list the
// same effects.
std::string EffectNames() {
  std::string names;
  for (const EffectDescriptor* effect : AllEffects()) {
    if (!names.empty()) names += ", ";
    names += effect->cliName;
  }
  return names;
}

// prefix, then the comma-separated items, wrapped within 80 columns under an indent of two.
std::string WrappedList(const std::string& prefix, const std::string& items) {
  constexpr size_t kColumns = 80;
  std::string text = prefix;
  size_t column = TerminalColumns(prefix);
  size_t begin = 0;
  while (begin < items.size()) {
    size_t end = items.find(' ', begin);
    end = end == std::string::npos ? items.size() : end + 1;
    const std::string word = items.substr(begin, end - begin);
    if (column + word.size() > kColumns && column > 2) {
      text.back() = '\n';
      text += "  ";
      column = 2;
    }
    text += word;
    column += word.size();
    begin = end;
  }
  return text + "\n";
}

// A parameter as given: its name without "--", and its value unless it still needs one.
struct GivenOption {
  std::string name;
  // "--name=" gives an empty string, which is a value and is judged by its parser; no value at all
  // means the option was the last argument without "=".
  std::optional<std::string> value;
};

// The command line split into the names (effect, input, output) and the options, wherever
// they stand; "--" ends the options. The flags take no value, every other option the text
// after '=' or the next argument.
struct SplitArguments {
  std::vector<std::string> names;
  std::vector<GivenOption> options;
  bool help = false;
  bool list = false;
  bool version = false;
  bool quiet = false;
  bool showProgress = false;
  bool dryRun = false;
  std::optional<std::string> describedEffect;  // --help=EFFECT, --list=EFFECT
  std::string unexpected;                      // a short option that means nothing here
};

// Sets the flag that argument names; false when it names none.
bool TakeFlag(const std::string& argument, SplitArguments& split) {
  const struct {
    const char* shortName;
    const char* longName;
    bool SplitArguments::*flag;
  } kFlags[] = {
      {"-h", "--help", &SplitArguments::help},
      {nullptr, "--list", &SplitArguments::list},
      {nullptr, "--version", &SplitArguments::version},
      {"-q", "--quiet", &SplitArguments::quiet},
      {"-S", "--show-progress", &SplitArguments::showProgress},
      {nullptr, "--dry-run", &SplitArguments::dryRun},
  };
  for (const auto& flag : kFlags) {
    if ((flag.shortName != nullptr && argument == flag.shortName) || argument == flag.longName) {
      split.*flag.flag = true;
      return true;
    }
  }
  // --help=EFFECT as --help EFFECT, as every option takes its value after '='.
  for (const char* describing : {"--help=", "--list="}) {
    if (argument.rfind(describing, 0) == 0) {
      split.help = true;
      split.describedEffect = argument.substr(std::string_view(describing).size());
      return true;
    }
  }
  return false;
}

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
    } else if (TakeFlag(argument, split)) {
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
  error = Text("効果 '", "Unknown effect '") + name +
          Text("' はありません。効果: ", "'; effects: ") + EffectNames();
  return false;
}

}  // namespace

bool IsFlag(const std::string& argument) {
  SplitArguments split;
  return TakeFlag(argument, split);
}

bool ParseCommandLine(const std::vector<std::string>& arguments, RenderRequest& request,
                      std::string& error) {
  const SplitArguments split = Split(arguments);
  if (!split.unexpected.empty()) {
    error = Text("使えない引数 '", "Unexpected argument '") + split.unexpected + "'";
    return false;
  }
  if (split.version) {
    request.mode = RenderRequest::Mode::Version;
    return true;
  }
  request.quiet = split.quiet;
  request.showProgress = split.showProgress;
  request.dryRun = split.dryRun;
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
    if (!split.describedEffect && split.names.empty()) return true;
    // --help EFFECT and --list EFFECT describe that one effect.
    request.mode = RenderRequest::Mode::Help;
    return FindNamedEffect(split.describedEffect ? *split.describedEffect : split.names[0], request,
                           error);
  }
  if (split.names.size() != 3) {
    if (split.names.size() > 3) {
      error = Text("使えない引数 '", "Unexpected argument '") + split.names[3] + "'";
    } else {
      error = Text(
          "使い方: orbelle-render 効果 入力.wav 出力.wav [--パラメーター 値]... (--help を参照)",
          "Usage: orbelle-render EFFECT INPUT.wav OUTPUT.wav [--PARAM VALUE]... (see --help)");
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
             "  orbelle-render 効果 入力.wav 出力.wav [--パラメーター 値]... [オプション]...\n"
             "  orbelle-render 効果 --output-dir フォルダー [-j N] [--パラメーター 値]...\n"
             "                 入力.wav...\n"
             "  orbelle-render --list [効果]\n"
             "  orbelle-render --list-presets 効果\n"
             "  orbelle-render --help[=効果]\n"
             "  orbelle-render --version\n"
             "\n"
             "WAV ファイル (8・16・24・32 ビット PCM、32・64 ビット浮動小数点、A-law、\n"
             "µ-law。RIFF、RF64、BW64) に Orbelle の効果を一つ加え、結果をステレオの\n"
             "WAV ファイルに書き込みます。\n"
             "デスクトッププログラムの構築とファイル出力とバイト単位で同じです。\n"
             "指定しないパラメーターはコントロールの初期位置になります。\n"
             "値はコントロールの位置です (--パラメーター=値 とも書けます)。\n"
             "オプションはファイル名の前にも後にも書け、-- より後はファイル名です。\n"
             "\n"
             "FLAC・MP3・Ogg・Opus・AIFF・CAF・W64 など libsndfile が読める形式も読み、\n"
             "出力名が .flac・.ogg・.opus・.aiff ならその形式で書きます。\n"
             "\n"
             "オプション:\n"
             "  -h, --help[=効果]    この説明。効果を付けると、その効果の働きと\n"
             "                       各パラメーターの意味・単位・範囲\n"
             "  --list [効果]        すべての効果とパラメーター\n"
             "  --list-presets 効果  その効果のプリセット\n"
             "  --version            プログラムの名前と版\n"
             "  --threads N          N 本のスレッドで処理 (指定しなければ使えるコアごとに一本)\n"
             "  --format 形式        出力名によらずその形式で書く (wav/flac/ogg/opus/aiff)\n"
             "  --quality N          Ogg と Opus の結果の品質、0..10 (指定しなければ 5)\n"
             "  --preset 名前        その名前のプリセットから始める (--パラメーターが優先)\n"
             "  -q, --quiet          うまくいった処理の後の注意も、進み具合も表示しない\n"
             "  -S, --show-progress  標準エラー出力が端末でなくても進み具合を表示する\n"
             "  --output-dir フォルダー\n"
             "                       各入力を フォルダー/<名前>.wav に、N 個ずつ同時に\n"
             "                       書き込む (-j N。指定しなければコアごとに一つ)\n"
             "  --dry-run            --output-dir で、各入力とその結果のファイルを表示し、\n"
             "                       何も書き込まない\n"
             "\n",
             "Usage:\n"
             "  orbelle-render EFFECT INPUT.wav OUTPUT.wav [--PARAM VALUE]... [OPTION]...\n"
             "  orbelle-render EFFECT --output-dir DIR [-j N] [--PARAM VALUE]... INPUT.wav...\n"
             "  orbelle-render --list [EFFECT]\n"
             "  orbelle-render --list-presets EFFECT\n"
             "  orbelle-render --help[=EFFECT]\n"
             "  orbelle-render --version\n"
             "\n"
             "Runs one Orbelle effect on a WAV file (8-, 16-, 24- or 32-bit PCM, 32- or 64-bit\n"
             "float, A-law or mu-law; RIFF, RF64 or BW64) and writes the result as a stereo\n"
             "WAV file, byte for byte as the desktop program's Build and File output.\n"
             "A parameter not given takes its control's start position; values are control\n"
             "positions (--PARAM=VALUE works too). Options may stand before or after the\n"
             "file names; after -- every argument is a file name.\n"
             "\n"
             "FLAC, MP3, Ogg, Opus, AIFF, CAF, W64 and the other formats libsndfile reads are\n"
             "read too; an OUTPUT named .flac, .ogg, .opus or .aiff gets that format.\n"
             "\n"
             "Options:\n"
             "  -h, --help[=EFFECT]  this help; with an effect, what the effect does and each\n"
             "                       parameter's meaning, unit and range\n"
             "  --list [EFFECT]      every effect and parameter\n"
             "  --list-presets EFFECT\n"
             "                       the effect's presets\n"
             "  --version            the program's name and version\n"
             "  --threads N          render on N threads (without it, one per usable core)\n"
             "  --format NAME        wav, flac, ogg, opus or aiff, whatever OUTPUT's name\n"
             "  --quality N          Ogg or Opus quality, 0..10 (5 by default)\n"
             "  --preset NAME        start from the effect's preset of that name; --PARAM\n"
             "                       options given as well win\n"
             "  -q, --quiet          no notes after a render that went well, no progress\n"
             "  -S, --show-progress  the progress line even where stderr is no terminal\n"
             "  --output-dir DIR     each INPUT to DIR/<name>.wav, N at once (-j N; without\n"
             "                       it, one per core)\n"
             "  --dry-run            with --output-dir, print each INPUT and the file it\n"
             "                       would give, and write nothing\n"
             "\n") +
         WrappedList(Text("効果: ", "Effects: "), EffectNames()) + "\n" +
         Text(
             "終了ステータス: 0 書き込んだ、1 入力を読めなかった・出力を書き込めなかった、\n"
             "2 使い方の誤り。\n",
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
