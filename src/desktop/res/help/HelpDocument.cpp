// Writes a help document: its hand-written prose with the list of every effect, its summary and
// its parameters put in at the marker, in the document's language, from the effects'
// descriptors, so that the list cannot drift from the programs and takes a new effect by
// itself. Run by the build.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cli/EffectTexts.h"
#include "effects/EffectRegistry.h"

namespace {

// The prose must hold these bytes exactly once. Changing the text here means changing it in each
// prose file too, or main refuses them.
constexpr std::string_view kMarker = "<!-- the effects, written from their descriptors -->";

// Text for an element's content.
std::string Html(const std::string& text) {
  // Works in one pass over the input, so the ampersand of an entity just written is not escaped
  // again. Quotes stay as they are, which suits element content but not an attribute value. The
  // bytes of a multi-byte UTF-8 character match none of the three cases and pass through whole.
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else {
      out += c;
    }
  }
  return out;
}

std::string RangeOf(const ParameterSpec& parameter, Language language) {
  switch (parameter.kind) {
    case ControlKind::Slider:
      // A slider from 0 to 100 gives 0..100.
      return std::to_string(parameter.minimum) + ".." + std::to_string(parameter.maximum);
    case ControlKind::RadioPair:
      return std::string(parameter.choices[0]) + ", " + parameter.choices[1];
    case ControlKind::Chart:
      return (language == Language::Japanese ? "INDEX:VALUE (VALUE は " : "INDEX:VALUE (VALUE ") +
             std::to_string(parameter.chart.minimum) + ".." +
             std::to_string(parameter.chart.maximum) + ")";
  }
  // Reached only by a kind without a case above. A new ControlKind needs its own case, or its
  // range cell stays empty.
  return {};
}

// Does not escape, so that a cell can carry tags of its own. Callers pass plain text through Html
// first.
std::string Cell(const std::string& text) { return "<td>" + text + "</td>"; }

std::string EffectList(Language language) {
  const bool japanese = language == Language::Japanese;
  std::ostringstream list;
  for (const EffectDescriptor* effect : AllEffects()) {
    // cliName goes into the attribute and the heading unescaped, so it must hold no quote,
    // ampersand or angle bracket.
    list << "<h3><a name=\"effect-" << effect->cliName << "\">"
         << Html(EffectButtonName(*effect, language)) << " (" << effect->cliName << ")</a></h3>\n"
         << "<p>" << Html(EffectSummary(*effect, language)) << "</p>\n";
    if (effect->parameters.empty()) {
      list << "<p>" << (japanese ? "パラメーターはありません。" : "It has no parameters.")
           << "</p>\n";
      continue;
    }
    list << "<table border=\"1\">\n<tr><th>"
         << (japanese ? "パラメーター</th><th>範囲</th><th>初期値</th><th>単位</th><th>働き"
                      : "Parameter</th><th>Range</th><th>Start</th><th>Unit</th><th>What it does")
         << "</th></tr>\n";
    for (const ParameterSpec& parameter : effect->parameters) {
      list << "<tr>" << Cell("<code>--" + std::string(parameter.cliName) + "</code>")
           << Cell(Html(RangeOf(parameter, language))) << Cell(Html(StartText(parameter, language)))
           << Cell(Html(ParameterUnit(parameter, language)))
           << Cell(Html(ParameterDescription(parameter, language))) << "</tr>\n";
    }
    list << "</table>\n";
  }
  return list.str();
}

}  // namespace

int main(int argc, char** argv) {
  // A wrong argument count leaves this empty, which fails the language test below, so argv[2] and
  // argv[3] are read only when they exist.
  const std::string language = argc == 4 ? argv[1] : "";
  if (language != "ja" && language != "en") {
    std::fprintf(stderr, "usage: orbelle-help-document ja|en PROSE.html OUTPUT.html\n");
    return 2;
  }
  std::ifstream prose(argv[2], std::ios::binary);
  std::string text(std::istreambuf_iterator<char>(prose), {});
  const size_t marker = text.find(kMarker);
  // Checked before the output is opened, so a prose file that fails leaves an earlier output
  // untouched.
  if (!prose.is_open() || marker == std::string::npos ||
      text.find(kMarker, marker + kMarker.size()) != std::string::npos) {
    std::fprintf(stderr, "orbelle-help-document: %s lacks its one marker %s\n", argv[2],
                 std::string(kMarker).c_str());
    return 1;
  }
  text.replace(marker, kMarker.size(),
               EffectList(language == "ja" ? Language::Japanese : Language::English));
  std::ofstream file(argv[3], std::ios::binary);
  file << text;
  // Closing flushes what is still buffered. The stream is tested only afterwards, so that a write
  // failing at the last moment, as on a full disk, also ends with 1.
  file.close();
  if (file) return 0;
  std::fprintf(stderr, "orbelle-help-document: cannot write %s\n", argv[3]);
  return 1;
}
