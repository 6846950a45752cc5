// The LV2 entry points: each plug-in of the catalogue, its ports read at the start of every
// run, the stream rendering, and the charts saved and restored as state.
#include <lv2/atom/atom.h>
#include <lv2/atom/util.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "lv2/ChartState.h"
#include "lv2/ControlPorts.h"
#include "lv2/PluginCatalog.h"
#include "lv2/PluginStream.h"
#include "lv2/RunArena.h"

namespace {

// What the render steps take for themselves during a run, at most.
constexpr size_t kRunArenaBytes = size_t{4} << 20;

struct Instance {
  // First, so that it outlasts every member that may hold a block of it.
  RunArena arena{kRunArenaBytes};
  const PluginEntry* plugin;
  PortLayout layout;
  double sampleRate;
  std::vector<void*> ports;
  PluginStream stream;
  // The state's key of each chart row (0 for other rows), and the type of its value.
  std::vector<LV2_URID> chartKeys;
  LV2_URID stringType = 0;
  // What a transport position event is made of; 0 without a map, where none is read.
  struct {
    LV2_URID object = 0;
    LV2_URID blank = 0;
    LV2_URID position = 0;
    LV2_URID frame = 0;
    LV2_URID speed = 0;
    LV2_URID longType = 0;
    LV2_URID floatType = 0;
    LV2_URID doubleType = 0;
  } time;
};

const LV2_URID_Map* FindMap(const LV2_Feature* const* features) {
  for (const LV2_Feature* const* f = features; f != nullptr && *f != nullptr; ++f) {
    if (std::strcmp((*f)->URI, LV2_URID__map) == 0)
      return static_cast<const LV2_URID_Map*>((*f)->data);
  }
  return nullptr;
}

LV2_Handle Instantiate(const LV2_Descriptor* descriptor, double sampleRate, const char*,
                       const LV2_Feature* const* features) {
  const PluginEntry* plugin = FindPlugin(descriptor->URI);
  if (plugin == nullptr || !(sampleRate >= 1.0 && sampleRate <= UINT32_MAX)) return nullptr;
  try {
    auto instance = std::make_unique<Instance>();
    instance->plugin = plugin;
    instance->layout = PortLayout::Of(*plugin);
    instance->sampleRate = sampleRate;
    instance->ports.assign(instance->layout.count, nullptr);
    const auto rate = static_cast<uint32_t>(sampleRate);
    if (!instance->stream.Prepare(*plugin, rate)) return nullptr;
    // Without a map the charts stay at their start and cannot be saved, and the frames count
    // from the activation, not from the host's timeline.
    const LV2_URID_Map* map = FindMap(features);
    if (map != nullptr) {
      const auto urid = [&](const char* uri) { return map->map(map->handle, uri); };
      instance->time = {urid(LV2_ATOM__Object), urid(LV2_ATOM__Blank), urid(LV2_TIME__Position),
                        urid(LV2_TIME__frame),  urid(LV2_TIME__speed), urid(LV2_ATOM__Long),
                        urid(LV2_ATOM__Float),  urid(LV2_ATOM__Double)};
    }
    if (TakesLength(*plugin->effect) && map != nullptr) {
      instance->stringType = map->map(map->handle, LV2_ATOM__String);
      for (const ParameterSpec& row : plugin->effect->parameters) {
        instance->chartKeys.push_back(
            row.kind == ControlKind::Chart
                ? map->map(map->handle, ChartStateKey(*plugin, row).c_str())
                : 0);
      }
    }
    return instance.release();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void ConnectPort(LV2_Handle handle, uint32_t port, void* data) {
  auto* instance = static_cast<Instance*>(handle);
  if (port < instance->ports.size()) instance->ports[port] = data;
}

void Activate(LV2_Handle handle) { static_cast<Instance*>(handle)->stream.Restart(); }

float PortValue(const Instance& instance, uint32_t port) {
  return *static_cast<const float*>(instance.ports[port]);
}

// A number of an event's, whichever of the atom types the host gave it in.
std::optional<double> NumberIn(const Instance& instance, const LV2_Atom* atom) {
  if (atom == nullptr) return std::nullopt;
  if (atom->type == instance.time.longType)
    return static_cast<double>(((const LV2_Atom_Long*)atom)->body);
  if (atom->type == instance.time.floatType) return ((const LV2_Atom_Float*)atom)->body;
  if (atom->type == instance.time.doubleType) return ((const LV2_Atom_Double*)atom)->body;
  return std::nullopt;
}

// The frame of the timeline a position event puts the transport at, where it rolls.
std::optional<uint64_t> RollingFrame(const Instance& instance, const LV2_Atom_Event& event) {
  if (instance.time.position == 0) return std::nullopt;
  if (event.body.type != instance.time.object && event.body.type != instance.time.blank)
    return std::nullopt;
  const auto* object = reinterpret_cast<const LV2_Atom_Object*>(&event.body);
  if (object->body.otype != instance.time.position) return std::nullopt;
  const LV2_Atom* frame = nullptr;
  const LV2_Atom* speed = nullptr;
  lv2_atom_object_get(object, instance.time.frame, &frame, instance.time.speed, &speed, 0);
  const std::optional<double> at = NumberIn(instance, frame);
  const std::optional<double> rate = NumberIn(instance, speed);
  if (!at || *at < 0 || !rate || *rate == 0) return std::nullopt;
  return static_cast<uint64_t>(*at);
}

void Run(LV2_Handle handle, uint32_t frames) {
  auto* instance = static_cast<Instance*>(handle);
  const RunArenaScope scope(instance->arena);
  const PortLayout& layout = instance->layout;
  const EffectDescriptor& effect = *instance->plugin->effect;
  PluginStream& stream = instance->stream;
  for (size_t row = 0; row < effect.parameters.size(); ++row) {
    const ParameterSpec& parameter = effect.parameters[row];
    if (parameter.kind == ControlKind::Chart) continue;
    const uint32_t port = layout.ControlOf(effect, row);
    if (instance->ports[port] != nullptr)
      stream.SetPosition(row, PositionFromPort(PortValue(*instance, port), parameter));
  }
  if (layout.length < layout.count && instance->ports[layout.length] != nullptr) {
    float seconds = PortValue(*instance, layout.length);
    if (std::isnan(seconds)) seconds = kLengthDefault;
    seconds = std::fmin(std::fmax(seconds, kLengthMinimum), kLengthMaximum);
    stream.SetLengthFrames(static_cast<uint32_t>(std::lround(seconds * instance->sampleRate)));
  }
  if (instance->ports[layout.latency] != nullptr)
    *static_cast<float*>(instance->ports[layout.latency]) = static_cast<float>(stream.Latency());
  const float* input[2] = {static_cast<const float*>(instance->ports[0]),
                           static_cast<const float*>(instance->ports[layout.inputs - 1])};
  float* output[2] = {static_cast<float*>(instance->ports[layout.firstOutput]),
                      static_cast<float*>(instance->ports[layout.firstOutput + 1])};
  // The block in pieces between the position events, each following the position it was given.
  uint32_t done = 0;
  const auto processTo = [&](uint32_t end) {
    if (end <= done) return;
    const float* in[2] = {input[0] + done, input[1] + done};
    float* out[2] = {output[0] + done, output[1] + done};
    stream.Process(in, out, end - done);
    done = end;
  };
  if (const auto* events =
          static_cast<const LV2_Atom_Sequence*>(instance->ports[layout.position])) {
    LV2_ATOM_SEQUENCE_FOREACH(events, event) {
      const std::optional<uint64_t> frame = RollingFrame(*instance, *event);
      if (!frame) continue;
      processTo(static_cast<uint32_t>(std::clamp<int64_t>(event->time.frames, done, frames)));
      // The position is the one heard at the output; the input is the latency ahead of it.
      stream.FollowPosition(*frame + stream.Latency());
    }
  }
  processTo(frames);
}

void Cleanup(LV2_Handle handle) { delete static_cast<Instance*>(handle); }

LV2_State_Status SaveState(LV2_Handle handle, LV2_State_Store_Function store,
                           LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
  auto* instance = static_cast<Instance*>(handle);
  try {
    for (size_t row = 0; row < instance->chartKeys.size(); ++row) {
      if (instance->chartKeys[row] == 0) continue;
      const std::string text = ChartText(instance->stream.Values()[row].points);
      const LV2_State_Status status =
          store(state, instance->chartKeys[row], text.c_str(), text.size() + 1,
                instance->stringType, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
      if (status != LV2_STATE_SUCCESS) return status;
    }
  } catch (const std::bad_alloc&) {
    return LV2_STATE_ERR_UNKNOWN;
  }
  return LV2_STATE_SUCCESS;
}

LV2_State_Status RestoreState(LV2_Handle handle, LV2_State_Retrieve_Function retrieve,
                              LV2_State_Handle state, uint32_t, const LV2_Feature* const*) {
  auto* instance = static_cast<Instance*>(handle);
  const EffectDescriptor& effect = *instance->plugin->effect;
  try {
    for (size_t row = 0; row < instance->chartKeys.size(); ++row) {
      if (instance->chartKeys[row] == 0) continue;
      size_t size = 0;
      uint32_t type = 0;
      uint32_t flags = 0;
      const auto* text =
          static_cast<const char*>(retrieve(state, instance->chartKeys[row], &size, &type, &flags));
      // A chart the state does not hold, or holds in a form not ours, stays as it is.
      if (text == nullptr || type != instance->stringType) continue;
      const auto points =
          ChartFromText(std::string_view(text, strnlen(text, size)), effect.parameters[row].chart);
      if (points) instance->stream.SetChart(row, *points);
    }
  } catch (const std::bad_alloc&) {
    return LV2_STATE_ERR_UNKNOWN;
  }
  return LV2_STATE_SUCCESS;
}

const void* ExtensionData(const char* uri) {
  static const LV2_State_Interface kState = {SaveState, RestoreState};
  if (std::strcmp(uri, LV2_STATE__interface) == 0) return &kState;
  return nullptr;
}

struct Descriptors {
  std::vector<std::string> uris;
  std::vector<LV2_Descriptor> list;

  Descriptors() {
    for (const PluginEntry& plugin : AllPlugins()) uris.push_back(PluginUri(plugin));
    for (const std::string& uri : uris) {
      list.push_back(
          {uri.c_str(), Instantiate, ConnectPort, Activate, Run, nullptr, Cleanup, ExtensionData});
    }
  }
};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  static const Descriptors descriptors;
  return index < descriptors.list.size() ? &descriptors.list[index] : nullptr;
}
