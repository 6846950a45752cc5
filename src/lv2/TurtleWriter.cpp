// Writes the bundle's manifest.ttl, orbelle.ttl and presets.ttl into the folder given on the
// command line, from the effect registry, its parameter rows and the factory presets, so that
// the ports and presets a host sees cannot drift from the plug-ins. Run by the build.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "effects/ParameterUnits.h"
#include "lv2/ChartState.h"
#include "lv2/ControlPorts.h"
#include "lv2/PluginCatalog.h"
#include "presets/FactoryPresets.h"

namespace {

// Builds the three Turtle texts from the same catalog that numbers and names the ports, then
// writes them out. The manifest lists each plug-in and preset and points to the file with its
// details; the plug-in text describes the ports; the preset text gives values by port symbol and
// charts by state key. PresetUri, PortSymbol and ChartStateKey are each used wherever their name
// appears, so the files refer to one another correctly. Classes and presets are checked before the
// first file is opened. Each text starts with these prefixes, as a Turtle file knows only those it
// declares.
constexpr const char* kPrefixes =
    "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n"
    "@prefix doap: <http://usefulinc.com/ns/doap#> .\n"
    "@prefix foaf: <http://xmlns.com/foaf/0.1/> .\n"
    "@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
    "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
    "@prefix rdf: <http://www.w3.org/1999/02/22-rdf-syntax-ns#> .\n"
    "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
    "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
    "@prefix time: <http://lv2plug.in/ns/ext/time#> .\n"
    "@prefix units: <http://lv2plug.in/ns/extensions/units#> .\n"
    "@prefix urid: <http://lv2plug.in/ns/ext/urid#> .\n\n";

// A Turtle string: quotes and backslashes escaped, the text otherwise as it stands (UTF-8).
std::string Quoted(std::string_view text) {
  // A"B comes out as "A\"B". Line breaks are not escaped, so the text must hold none: a Turtle
  // string in single quotation marks cannot span lines.
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Two values of one property: the English one without a language tag, the Japanese one tagged, so
// a host can choose by its locale.
std::string Names(const Wording& wording) {
  return Quoted(wording.english) + ", " + Quoted(wording.japanese) + "@ja";
}

// The units extension's unit of a row, or a unit of the bundle's own where it has none.
std::string UnitOf(const ParameterSpec& row) {
  // Units are told apart by their English text. A row without a unit gives an empty string, and
  // WriteControlPort then leaves the property out.
  const std::string_view english = row.unit.english;
  if (english.empty()) return {};
  if (english == kUnitMilliseconds.english) return "units:ms";
  if (english == kUnitPercent.english) return "units:pc";
  if (english == kUnitDegrees.english) return "units:degree";
  if (english == kUnitFrames.english) return "units:frame";
  // A unit described in place as a blank node. Only the label comes from the row; the symbol and
  // the render format are fixed, so a value of 5 is shown as "5 x 10 ms".
  return "[ a units:Unit ; rdfs:label " + Quoted(row.unit.english) + " ; units:symbol " +
         Quoted("x10 ms") + " ; units:render " + Quoted("%d x 10 ms") + " ]";
}

// The symbol is the port's lasting identity and has no translation; the two names are only for
// display.
void WriteAudioPort(std::ostream& out, uint32_t index, bool input, const char* symbol,
                    const char* english, const char* japanese) {
  out << "  lv2:port [\n    a lv2:AudioPort , " << (input ? "lv2:InputPort" : "lv2:OutputPort")
      << " ;\n    lv2:index " << index << " ;\n    lv2:symbol " << Quoted(symbol)
      << " ;\n    lv2:name " << Quoted(english) << ", " << Quoted(japanese) << "@ja ;\n  ] ;\n";
}

// The index must come from PortLayout::ControlOf, and the row must not be a chart. The port
// carries slider positions, hence the integer property, and its symbol is the one the presets use
// to address it.
void WriteControlPort(std::ostream& out, uint32_t index, const ParameterSpec& row) {
  out << "  lv2:port [\n    a lv2:InputPort , lv2:ControlPort ;\n    lv2:index " << index
      << " ;\n    lv2:symbol " << Quoted(PortSymbol(row.cliName)) << " ;\n    lv2:name "
      << Quoted(PortName(row.cliName)) << " ;\n    rdfs:comment " << Names(row.description)
      << " ;\n    lv2:default " << row.start << " ;\n    lv2:minimum " << LowestPosition(row)
      << " ;\n    lv2:maximum " << HighestPosition(row) << " ;\n    lv2:portProperty lv2:integer";
  // Continues the property list left open above: a comma adds the enumeration, and the scale
  // points name the positions 0 and 1. The semicolon after this block ends whichever list was
  // written last.
  if (row.kind == ControlKind::RadioPair) {
    out << " , lv2:enumeration ;\n    lv2:scalePoint [ rdfs:label " << Quoted(row.choices[0])
        << " ; rdf:value 0 ] , [ rdfs:label " << Quoted(row.choices[1]) << " ; rdf:value 1 ]";
  }
  out << " ;\n";
  if (const std::string unit = UnitOf(row); !unit.empty())
    out << "    units:unit " << unit << " ;\n";
  out << "  ] ;\n";
}

void WritePlugin(std::ostream& out, const PluginEntry& plugin) {
  const EffectDescriptor& effect = *plugin.effect;
  const PortLayout layout = PortLayout::Of(plugin);
  const bool mono = plugin.inputChannels == 1;
  // PluginClass must not be null here; main has checked it for every plug-in before any
  // description is written.
  out << "<" << PluginUri(plugin) << ">\n  a lv2:Plugin , " << PluginClass(effect) << " ;\n";
  out << "  doap:name " << Quoted(std::string(effect.name.english) + (mono ? " (mono in)" : ""))
      << ", " << Quoted(std::string(effect.name.japanese) + (mono ? " (モノラル入力)" : ""))
      << "@ja ;\n";
  out << "  rdfs:comment " << Names(effect.summary) << " ;\n";
  out << "  doap:license <http://opensource.org/licenses/MIT> ;\n";
  out << "  lv2:project <urn:orbelle:lv2> ;\n";
  out << "  lv2:optionalFeature lv2:hardRTCapable ;\n";
  // Charts are kept as state, whose keys are URIs that the host maps to numbers, so only plug-ins
  // with charts speak of urid:map and the state interface. The map is listed as optional, not
  // required.
  if (TakesLength(effect)) {
    out << "  lv2:optionalFeature urid:map ;\n  lv2:extensionData state:interface ;\n";
  }
  // The inputs always start at index 0, so these numbers match PortLayout: one input puts the
  // outputs at 1 and 2, two inputs put them at 2 and 3.
  if (mono) {
    WriteAudioPort(out, 0, true, "in", "In", "入力");
  } else {
    WriteAudioPort(out, 0, true, "in_left", "Left in", "左入力");
    WriteAudioPort(out, 1, true, "in_right", "Right in", "右入力");
  }
  WriteAudioPort(out, layout.firstOutput, false, "out_left", "Left out", "左出力");
  WriteAudioPort(out, layout.firstOutput + 1, false, "out_right", "Right out", "右出力");
  // An output the plug-in fills with its delay in frames; the designation and the reportsLatency
  // property let a host find it and line up other tracks.
  out << "  lv2:port [\n    a lv2:OutputPort , lv2:ControlPort ;\n    lv2:index " << layout.latency
      << " ;\n    lv2:symbol \"latency\" ;\n    lv2:name \"Latency\", \"レイテンシ\"@ja ;\n"
         "    lv2:designation lv2:latency ;\n"
         "    lv2:portProperty lv2:reportsLatency , lv2:integer ;\n"
         "    units:unit units:frame ;\n  ] ;\n";
  // The row number is passed on, not a running port number: ControlOf itself leaves out the charts
  // that come before.
  for (size_t row = 0; row < effect.parameters.size(); ++row) {
    const ParameterSpec& parameter = effect.parameters[row];
    if (parameter.kind != ControlKind::Chart)
      WriteControlPort(out, layout.ControlOf(effect, row), parameter);
  }
  // Without charts there is no such port, and layout.length equals layout.position, so writing it
  // regardless would give two ports one index.
  if (TakesLength(effect)) {
    out << "  lv2:port [\n    a lv2:InputPort , lv2:ControlPort ;\n    lv2:index " << layout.length
        << " ;\n    lv2:symbol \"length\" ;\n    lv2:name \"length\" ;\n"
           "    rdfs:comment \"the time over which the charts run: the source's length\", "
           "\"チャートが流れる時間: 元の音の長さ\"@ja ;\n"
        << "    lv2:default " << kLengthDefault << " ;\n    lv2:minimum " << kLengthMinimum
        << " ;\n    lv2:maximum " << kLengthMaximum << " ;\n    units:unit units:s ;\n  ] ;\n";
  }
  // The last port, at count - 1. Being optional to connect, it may be left without a buffer by a
  // host that sends no transport events.
  out << "  lv2:port [\n    a lv2:InputPort , atom:AtomPort ;\n    lv2:index " << layout.position
      << " ;\n    lv2:symbol \"position\" ;\n    lv2:name \"Transport position\", "
         "\"トランスポートの位置\"@ja ;\n"
         "    atom:bufferType atom:Sequence ;\n    atom:supports time:Position ;\n"
         "    lv2:designation lv2:control ;\n"
         "    lv2:portProperty lv2:connectionOptional ;\n  ] ;\n";
  // The full stop ends the plug-in's subject. The chart properties below are subjects of their own
  // and so have to come after it.
  out << "  lv2:minorVersion 0 ;\n  lv2:microVersion 0 .\n\n";
  // The properties under which the state keeps the charts.
  for (const ParameterSpec& row : effect.parameters) {
    if (row.kind != ControlKind::Chart) continue;
    out << "<" << ChartStateKey(plugin, row) << ">\n  a rdf:Property ;\n  rdfs:label "
        << Quoted(row.cliName) << " ;\n  rdfs:comment " << Names(row.description) << " .\n\n";
  }
}

// The same preset gets a separate URI for the stereo and the mono plug-in, since each preset
// applies to one plug-in.
std::string PresetUri(const PluginEntry& plugin, const FactoryPreset& preset) {
  return PluginUri(plugin) + "#preset-" + preset.name;
}

// Hosts read the manifest first and load the other files on demand, so it holds only types, the
// binary and links. Every preset needs an entry here to be found, under the same URI that
// WritePresets gives it.
std::string Manifest() {
  std::ostringstream out;
  out << kPrefixes;
  for (const PluginEntry& plugin : AllPlugins()) {
    out << "<" << PluginUri(plugin)
        << ">\n  a lv2:Plugin ;\n  lv2:binary <orbelle.so> ;\n  rdfs:seeAlso <orbelle.ttl> .\n\n";
    for (const FactoryPreset* preset : FactoryPresetsOf(*plugin.effect)) {
      out << "<" << PresetUri(plugin, *preset) << ">\n  a pset:Preset ;\n  lv2:appliesTo <"
          << PluginUri(plugin) << "> ;\n  rdfs:seeAlso <presets.ttl> .\n\n";
    }
  }
  return out.str();
}

// Each factory preset of each plug-in: its controls' values as ports (as the floats that control
// ports hold), its charts as state.
bool WritePresets(std::ostream& out) {
  out << kPrefixes;
  for (const PluginEntry& plugin : AllPlugins()) {
    const EffectDescriptor& effect = *plugin.effect;
    for (const FactoryPreset* preset : FactoryPresetsOf(effect)) {
      ParameterValues values;
      PresetProblem problem;
      // A preset that does not fit its effect's rows ends the whole run with a message. The output
      // so far is then incomplete, and main drops it.
      if (!FactoryPresetValues(effect, *preset, values, problem)) {
        std::fprintf(stderr, "orbelle-lv2-turtle: %s\n", PresetProblemText(problem).c_str());
        return false;
      }
      out << "<" << PresetUri(plugin, *preset) << ">\n  a pset:Preset ;\n  lv2:appliesTo <"
          << PluginUri(plugin) << "> ;\n  rdfs:label " << Names(preset->title) << " ;\n";
      // Charts may stand between controls in the table, but all go into one state block, so they
      // are gathered here and written after the ports.
      std::string charts;
      for (size_t row = 0; row < values.size(); ++row) {
        const ParameterSpec& parameter = effect.parameters[row];
        if (parameter.kind == ControlKind::Chart) {
          charts += "    <" + ChartStateKey(plugin, parameter) + "> " +
                    Quoted(ChartText(values[row].points)) + " ;\n";
        } else {
          // Position 5 becomes 5.0, which Turtle reads as a decimal and not an integer. Only rows
          // are written, so a preset sets no value for the length port.
          out << "  lv2:port [ lv2:symbol " << Quoted(PortSymbol(parameter.cliName))
              << " ; pset:value " << values[row].position << ".0 ] ;\n";
        }
      }
      if (!charts.empty()) out << "  state:state [\n" << charts << "  ] ;\n";
      out << "  .\n\n";
    }
  }
  return true;
}

std::string Plugins() {
  std::ostringstream out;
  out << kPrefixes;
  out << "<urn:orbelle:lv2>\n  a doap:Project ;\n  doap:name \"Orbelle\" ;\n"
         "  doap:maintainer [ a foaf:Person ; foaf:name \"the Orbelle developers\" ] .\n\n";
  for (const PluginEntry& plugin : AllPlugins()) WritePlugin(out, plugin);
  return out.str();
}

bool WriteFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  // Closing flushes what is still buffered, so a full disk shows in the test below. A file that
  // could not be opened fails the same test, as writes to a failed stream do nothing.
  file.close();
  if (!file) std::fprintf(stderr, "orbelle-lv2-turtle: cannot write %s\n", path.c_str());
  return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: orbelle-lv2-turtle FOLDER\n");
    return 2;
  }
  // Catches an effect that is in the registry but has no class, before WritePlugin would stream a
  // null string.
  for (const PluginEntry& plugin : AllPlugins()) {
    if (PluginClass(*plugin.effect) == nullptr) {
      std::fprintf(stderr, "orbelle-lv2-turtle: no plug-in class for %s\n", plugin.effect->cliName);
      return 1;
    }
  }
  const std::string folder = argv[1];
  std::ostringstream presets;
  // Rendered to memory first, so a bad preset ends the run before any file in the folder is
  // touched.
  if (!WritePresets(presets)) return 1;
  // Stops at the first file that fails; those written before it stay in the folder, and the exit
  // code of 1 tells the build.
  return WriteFile(folder + "/manifest.ttl", Manifest()) &&
                 WriteFile(folder + "/presets.ttl", presets.str()) &&
                 WriteFile(folder + "/orbelle.ttl", Plugins())
             ? 0
             : 1;
}
