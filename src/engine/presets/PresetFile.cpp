// Preset files to and from their text.
#include "presets/PresetFile.h"

#include <algorithm>

#include "language/Language.h"
#include "presets/ParameterText.h"

namespace {

std::string_view Trimmed(std::string_view text) {
  // The carriage return is included so that lines ending in CR LF read the same as those ending in
  // LF alone.
  constexpr std::string_view kSpace = " \t\r";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// Returns false so that a caller can record the problem and leave in one statement. The path is
// not touched, since only the caller knows it.
bool Fail(PresetProblem& problem, unsigned line, std::string reason) {
  problem.line = line;
  problem.reason = std::move(reason);
  return false;
}

}  // namespace

std::string PresetProblemText(const PresetProblem& problem) {
  std::string text = problem.path;
  if (problem.line != 0) text += ":" + std::to_string(problem.line);
  return text + ": " + problem.reason;
}

std::string PresetFileText(const EffectDescriptor& effect, const ParameterValues& values) {
  std::string text = std::string("# Orbelle preset: ") + effect.cliName + "\n";
  // Values belong to parameters by position; the shorter of the two lists ends the loop, so
  // neither is read past its end.
  for (size_t row = 0; row < effect.parameters.size() && row < values.size(); ++row) {
    const ParameterSpec& parameter = effect.parameters[row];
    text += std::string(parameter.cliName) + " = " + ParameterText(parameter, values[row]) + "\n";
  }
  return text;
}

bool ParsePresetText(const EffectDescriptor& effect, std::string_view text, ParameterValues& values,
                     PresetProblem& problem) {
  if (text.find('\0') != std::string_view::npos) {
    return Fail(problem, 0, InProgramLanguage("テキストファイルではありません", "not a text file"));
  }
  // The text is read into a copy that begins with the start positions, which is how controls it
  // does not name get theirs. The caller's values are replaced only after the last line has
  // passed, so a failure leaves them unchanged.
  ParameterValues read = StartValues(effect);
  std::vector<bool> named(effect.parameters.size(), false);
  unsigned lineNumber = 0;
  size_t begin = 0;
  while (begin < text.size()) {
    ++lineNumber;
    // find gives npos for a last line without a newline, and the minimum turns that into the end
    // of the text. begin then becomes size + 1, which ends the loop.
    const size_t end = std::min(text.find('\n', begin), text.size());
    const std::string_view line = Trimmed(text.substr(begin, end - begin));
    begin = end + 1;
    // Skipped lines have already been counted, so a problem's number agrees with what an editor
    // shows. '#' works only at the start of a line; after a value it would be part of that value.
    if (line.empty() || line[0] == '#') continue;
    // The first '=' divides the line, so any later one belongs to the value.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      return Fail(problem, lineNumber,
                  InProgramLanguage("「名前 = 値」の行ではありません", "not a NAME = VALUE line"));
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    const auto row = std::find_if(effect.parameters.begin(), effect.parameters.end(),
                                  [&](const ParameterSpec& p) { return name == p.cliName; });
    if (row == effect.parameters.end()) {
      return Fail(problem, lineNumber,
                  std::string(effect.cliName) +
                      InProgramLanguage(" にはパラメーター ", " has no parameter ") +
                      std::string(name) + InProgramLanguage(" がありません", ""));
    }
    const size_t index = static_cast<size_t>(row - effect.parameters.begin());
    // A repeated name is refused even when both values agree; otherwise the later line would
    // silently win.
    if (named[index]) {
      return Fail(problem, lineNumber,
                  std::string(name) + InProgramLanguage(" が二度あります", " is given twice"));
    }
    named[index] = true;
    if (!ParseParameterText(*row, value, read[index])) {
      return Fail(problem, lineNumber,
                  std::string(name) + InProgramLanguage(" の値 '", ": '") + std::string(value) +
                      InProgramLanguage("' は使えません", "' is not one of its values"));
    }
  }
  values = std::move(read);
  return true;
}
