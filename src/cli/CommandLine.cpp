// Command-line parsing, --help and --list.
#include "cli/CommandLine.h"

#include <charconv>
#include <sstream>
#include <string_view>

#include "chart/TimeChart.h"
#include "effects/EffectRegistry.h"
#include "render/RenderThreads.h"

namespace {

std::string RangeText(const ParameterSpec& parameter) {
  std::ostringstream text;
  switch (parameter.kind) {
    case ControlKind::Slider:
      text << parameter.minimum << ".." << parameter.maximum;
      break;
    case ControlKind::RadioPair:
      text << parameter.choices[0] << " or " << parameter.choices[1];
      break;
    case ControlKind::Chart:
      text << "INDEX:VALUE,... with INDEX 0.." << parameter.chart.count - 1 << " and VALUE "
           << parameter.chart.minimum << ".." << parameter.chart.maximum;
      break;
  }
  return text.str();
}

std::string DefaultText(const ParameterSpec& parameter) {
  switch (parameter.kind) {
    case ControlKind::Slider:
      return std::to_string(parameter.start);
    case ControlKind::RadioPair:
      return parameter.choices[0];
    case ControlKind::Chart:
      return "all " + std::to_string(parameter.chart.start);
  }
  return {};
}

bool ParseInteger(std::string_view text, long long& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  if (*first == '+') ++first;
  const auto [end, status] = std::from_chars(first, last, value);
  return status == std::errc() && end == last && first != last;
}

bool ParseSlider(const ParameterSpec& parameter, std::string_view text, ParameterValue& value) {
  long long number = 0;
  if (!ParseInteger(text, number) || number < parameter.minimum || number > parameter.maximum) {
    return false;
  }
  value.position = static_cast<int>(number);
  return true;
}

bool ParseRadio(const ParameterSpec& parameter, std::string_view text, ParameterValue& value) {
  for (int i = 0; i < 2; ++i) {
    if (text == parameter.choices[i]) {
      value.position = i;
      return true;
    }
  }
  return false;
}

// Consecutive points are applied as strokes of the chart editor, in index and value terms.
bool ParseChart(const ParameterSpec& parameter, std::string_view text, ParameterValue& value) {
  const ChartShape& shape = parameter.chart;
  CTimeChart chart;
  chart.Init(shape.count, shape.minimum, shape.maximum, shape.start);
  bool havePrevious = false;
  long long previousIndex = 0;
  long long previousValue = 0;
  size_t begin = 0;
  while (true) {
    const size_t comma = text.find(',', begin);
    const std::string_view point = text.substr(
        begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
    const size_t colon = point.find(':');
    if (colon == std::string_view::npos) return false;
    long long index = 0;
    long long pointValue = 0;
    if (!ParseInteger(point.substr(0, colon), index) ||
        !ParseInteger(point.substr(colon + 1), pointValue)) {
      return false;
    }
    if (index < 0 || index >= shape.count || pointValue < shape.minimum ||
        pointValue > shape.maximum) {
      return false;
    }
    const long long fromIndex = havePrevious ? previousIndex : index;
    const long long fromValue = havePrevious ? previousValue : pointValue;
    chart.StrokeValues(static_cast<int32_t>(fromIndex), static_cast<int32_t>(fromValue),
                       static_cast<int32_t>(index), static_cast<int32_t>(pointValue));
    havePrevious = true;
    previousIndex = index;
    previousValue = pointValue;
    if (comma == std::string_view::npos) break;
    begin = comma + 1;
  }
  value.points = chart.Values();
  return true;
}

bool ParseValue(const ParameterSpec& parameter, std::string_view text, ParameterValue& value) {
  switch (parameter.kind) {
    case ControlKind::Slider:
      return ParseSlider(parameter, text, value);
    case ControlKind::RadioPair:
      return ParseRadio(parameter, text, value);
    case ControlKind::Chart:
      return ParseChart(parameter, text, value);
  }
  return false;
}

std::string EffectNames() {
  std::string names;
  for (const EffectDescriptor* effect : AllEffects()) {
    if (!names.empty()) names += ", ";
    names += effect->cliName;
  }
  return names;
}

bool ParseParameters(const std::vector<std::string>& arguments, size_t first,
                     RenderRequest& request, std::string& error) {
  const EffectDescriptor& effect = *request.effect;
  const std::string threadRange = "1.." + std::to_string(kMaxRenderThreads);
  for (size_t i = first; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    if (argument.substr(0, 2) != "--") {
      error = "unexpected argument '" + arguments[i] + "'";
      return false;
    }
    argument.remove_prefix(2);
    std::string_view name = argument;
    std::string text;
    const size_t equals = argument.find('=');
    if (equals != std::string_view::npos) {
      name = argument.substr(0, equals);
      text = std::string(argument.substr(equals + 1));
    }
    const bool threads = name == "threads";
    size_t index = 0;
    while (index < effect.parameters.size() && name != effect.parameters[index].cliName) ++index;
    if (!threads && index == effect.parameters.size()) {
      error = std::string(effect.cliName) + " has no parameter --" + std::string(name);
      return false;
    }
    const std::string range = threads ? threadRange : RangeText(effect.parameters[index]);
    if (equals == std::string_view::npos) {
      if (i + 1 >= arguments.size()) {
        error = "--" + std::string(name) + " needs a value: " + range;
        return false;
      }
      text = arguments[++i];
    }
    const bool parsed = threads ? ParseThreadCount(text, request.threads)
                                : ParseValue(effect.parameters[index], text, request.values[index]);
    if (!parsed) {
      error = "--" + std::string(name) + " must be " + range + ", not '" + text + "'";
      return false;
    }
  }
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& arguments, RenderRequest& request,
                      std::string& error) {
  if (arguments.size() == 1 && arguments[0] == "--help") {
    request.mode = RenderRequest::Mode::Help;
    return true;
  }
  if (arguments.size() == 1 && arguments[0] == "--list") {
    request.mode = RenderRequest::Mode::List;
    return true;
  }
  if (arguments.size() < 3) {
    error = "usage: orbelle-render EFFECT INPUT.wav OUTPUT.wav [--PARAM VALUE]... (see --help)";
    return false;
  }
  request.mode = RenderRequest::Mode::Render;
  request.effect = FindEffect(arguments[0]);
  if (request.effect == nullptr) {
    error = "unknown effect '" + arguments[0] + "'; effects: " + EffectNames();
    return false;
  }
  request.inputPath = arguments[1];
  request.outputPath = arguments[2];
  request.values = StartValues(*request.effect);
  return ParseParameters(arguments, 3, request, error);
}

std::string UsageText() {
  return "Usage:\n"
         "  orbelle-render EFFECT INPUT.wav OUTPUT.wav [--PARAM VALUE]... [--threads N]\n"
         "  orbelle-render EFFECT --output-dir DIR [-j N] [--PARAM VALUE]... INPUT.wav...\n"
         "  orbelle-render --list\n"
         "  orbelle-render --help\n"
         "\n"
         "Runs one Orbelle effect on a PCM WAV file (8 or 16 bits) and writes the result as a\n"
         "stereo WAV file, byte for byte as the desktop program's Build and File output.\n"
         "A parameter not given takes its control's start position; values are control\n"
         "positions (--PARAM=VALUE works too). --list shows every effect and parameter.\n"
         "--threads N renders on N threads; without it, on one per usable core.\n"
         "With --output-dir each INPUT goes to DIR/<name>.wav, N at once (one per core).\n"
         "\n"
         "Effects: " +
         EffectNames() +
         "\n"
         "\n"
         "Exit status: 0 written, 1 source refused or output not written, 2 usage error.\n";
}

std::string EffectListText() {
  std::ostringstream text;
  for (const EffectDescriptor* effect : AllEffects()) {
    text << effect->cliName << "\n";
    for (const ParameterSpec& parameter : effect->parameters) {
      text << "  --" << parameter.cliName << "  " << RangeText(parameter) << "  (default "
           << DefaultText(parameter) << ")\n";
    }
  }
  return text.str();
}
