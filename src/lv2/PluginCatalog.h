// The bundle's plug-ins: every effect with a stereo input, and one with a mono input where the
// effect takes a mono source; their URIs, their class and the order of their ports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "effects/EffectParameters.h"

// The URI all the bundle's names start with.
inline constexpr const char* kBundleUri = "urn:orbelle:lv2:";

struct PluginEntry {
  const EffectDescriptor* effect;
  int inputChannels;  // 1 or 2
};

// The stereo plug-in of each effect in the registry's order, each followed by its mono one.
const std::vector<PluginEntry>& AllPlugins();

// The entry with this URI, or null.
const PluginEntry* FindPlugin(const char* uri);

std::string PluginUri(const PluginEntry& plugin);

// The state's key under which the plug-in keeps a chart row's points.
std::string ChartStateKey(const PluginEntry& plugin, const ParameterSpec& row);

// The LV2 class (lv2:ReverbPlugin, ...) the effect's plug-ins are of.
const char* PluginClass(const EffectDescriptor& effect);

// A row's port symbol: its command-line name, with '_' for '-', as symbols allow no '-'.
std::string PortSymbol(const char* cliName);
// The name a host shows beside a row's control: its command-line name as words ("front-back1"
// is "Front back 1").
std::string PortName(const char* cliName);

// Whether the effect's settings are spread over a source's length (its charts), so that its
// plug-in takes that length as a control and the charts as state.
bool TakesLength(const EffectDescriptor& effect);

// The port indices: the audio inputs, the two outputs, the latency, then one control for each
// row that is not a chart, in the table's order, then the length where the effect takes one,
// and last the events through which the host tells its transport's position.
struct PortLayout {
  uint32_t inputs;  // 0 .. inputs - 1
  uint32_t firstOutput;
  uint32_t latency;
  uint32_t firstControl;
  uint32_t length;  // where TakesLength, else the position's
  uint32_t position;
  uint32_t count;

  static PortLayout Of(const PluginEntry& plugin);
  // The port of row, where the row is a control.
  uint32_t ControlOf(const EffectDescriptor& effect, size_t row) const;
};

// The length control's range and default, in seconds.
inline constexpr float kLengthMinimum = 0.1f;
inline constexpr float kLengthMaximum = 3600.0f;
inline constexpr float kLengthDefault = 10.0f;
