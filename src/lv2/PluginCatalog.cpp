// The bundle's plug-ins and their ports, derived from the effect registry.
#include "lv2/PluginCatalog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

#include "effects/EffectRegistry.h"

namespace {

// Pairs each registry effect with an input width and derives from that pair the plug-in's URI,
// class, port names and port indices. The list is built once and then shared, so entries are
// handed out by pointer. Lookup, state keys and the Turtle files all take their URIs from
// PluginUri and so agree. Port numbers are computed from the parameter rows, with chart rows left
// out, since charts travel as state.
struct EffectClass {
  const char* cliName;
  const char* lv2Class;
};

// Plug-in facts of each effect, keyed by its command-line name.
constexpr EffectClass kClasses[] = {
    {"wide-space", "lv2:SpatialPlugin"},   {"pitch-split", "lv2:SpatialPlugin"},
    {"image-move", "lv2:SpatialPlugin"},   {"image-rotate", "lv2:SpatialPlugin"},
    {"power-stereo", "lv2:SpatialPlugin"}, {"surround", "lv2:SpatialPlugin"},
    {"hall-echo", "lv2:ReverbPlugin"},     {"street-echo", "lv2:DelayPlugin"},
    {"chorus", "lv2:ChorusPlugin"},        {"phase-invert", "lv2:UtilityPlugin"},
};

std::vector<PluginEntry> CatalogFromRegistry() {
  std::vector<PluginEntry> plugins;
  for (const EffectDescriptor* effect : AllEffects()) {
    plugins.push_back({effect, 2});
    if (!effect->traits.stereoOnly) plugins.push_back({effect, 1});
  }
  return plugins;
}

}  // namespace

// Built on the first call, which takes memory; later calls return the same vector, never changed
// again, so pointers into it last as long as the program.
const std::vector<PluginEntry>& AllPlugins() {
  static const std::vector<PluginEntry> plugins = CatalogFromRegistry();
  return plugins;
}

const PluginEntry* FindPlugin(const char* uri) {
  for (const PluginEntry& plugin : AllPlugins()) {
    if (PluginUri(plugin) == uri) return &plugin;
  }
  return nullptr;
}

std::string PluginUri(const PluginEntry& plugin) {
  return std::string(kBundleUri) + plugin.effect->cliName +
         (plugin.inputChannels == 1 ? "-mono" : "");
}

std::string ChartStateKey(const PluginEntry& plugin, const ParameterSpec& row) {
  return PluginUri(plugin) + "#" + row.cliName;
}

// Compares the names' text, not their pointers. An effect with no row in kClasses gives null, on
// which the Turtle writer stops, so a new effect needs a row there.
const char* PluginClass(const EffectDescriptor& effect) {
  for (const EffectClass& entry : kClasses) {
    if (std::string_view(entry.cliName) == effect.cliName) return entry.lv2Class;
  }
  return nullptr;
}

std::string PortSymbol(const char* cliName) {
  std::string symbol = cliName;
  std::replace(symbol.begin(), symbol.end(), '-', '_');
  return symbol;
}

std::string PortName(const char* cliName) {
  std::string name = cliName;
  // One past the last non-digit: 10 in "front-back1", where the space goes in. A name without
  // trailing digits gives its size, and nothing is inserted.
  const size_t digits = name.find_last_not_of("0123456789") + 1;
  if (digits < name.size()) name.insert(digits, " ");
  std::replace(name.begin(), name.end(), '-', ' ');
  name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  return name;
}

bool TakesLength(const EffectDescriptor& effect) {
  return std::any_of(effect.parameters.begin(), effect.parameters.end(),
                     [](const ParameterSpec& row) { return row.kind == ControlKind::Chart; });
}

PortLayout PortLayout::Of(const PluginEntry& plugin) {
  const EffectDescriptor& effect = *plugin.effect;
  const auto controls = static_cast<uint32_t>(
      std::count_if(effect.parameters.begin(), effect.parameters.end(),
                    [](const ParameterSpec& row) { return row.kind != ControlKind::Chart; }));
  // Each index builds on the one before, so the order of these lines is the port order. Stereo
  // input, three controls and a chart give outputs from 2, latency 4, controls from 5, length 8,
  // position 9, count 10; without the chart, position falls back to 8 and count is 9.
  PortLayout layout{};
  layout.inputs = static_cast<uint32_t>(plugin.inputChannels);
  layout.firstOutput = layout.inputs;
  layout.latency = layout.firstOutput + 2;
  layout.firstControl = layout.latency + 1;
  layout.length = layout.firstControl + controls;
  layout.position = layout.length + (TakesLength(effect) ? 1 : 0);
  layout.count = layout.position + 1;
  return layout;
}

uint32_t PortLayout::ControlOf(const EffectDescriptor& effect, size_t row) const {
  uint32_t port = firstControl;
  // Charts before the row take no port: in slider, chart, slider, the last row is at firstControl
  // + 1.
  for (size_t r = 0; r < row; ++r) {
    if (effect.parameters[r].kind != ControlKind::Chart) ++port;
  }
  return port;
}
