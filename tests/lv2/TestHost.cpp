// The tests' LV2 host.
#include "TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>

#include <cstring>
#include <stdexcept>

namespace {

// The handle is the TestHost that the constructor put in m_map, so that object must stay at its
// address as long as a plug-in may map URIs.
LV2_URID MapUri(LV2_URID_Map_Handle handle, const char* uri) {
  return static_cast<TestHost*>(handle)->Urid(uri);
}

}  // namespace

// Loads the one bundle instead of everything installed, so plug-ins on the machine's own LV2 path
// don't appear in the tests. The feature list ends in null, as LV2 requires, and points at members
// of this object.
TestHost::TestHost() : m_world(lilv_world_new()) {
  m_map = {this, MapUri};
  m_mapFeature = {LV2_URID__map, &m_map};
  m_features[0] = &m_mapFeature;
  m_features[1] = nullptr;
  lilv_world_load_specifications(m_world);
  lilv_world_load_plugin_classes(m_world);
  // The trailing slash is needed: lilv takes a bundle's URI as that of a directory.
  LilvNode* bundle = lilv_new_file_uri(m_world, nullptr, ORBELLE_LV2_BUNDLE "/");
  lilv_world_load_bundle(m_world, bundle);
  lilv_node_free(bundle);
}

// Pointers handed out by Plugin belong to the world and end with it, so each HostedPlugin must be
// destroyed before its host.
TestHost::~TestHost() { lilv_world_free(m_world); }

// An ID is the URI's position plus one, because LV2 reserves 0 for "no URID": the first URI mapped
// gets 1, and UriOf subtracts one again. Entries are never removed or reordered, so an ID once
// given stays valid, and asking again for the same URI returns the same ID.
LV2_URID TestHost::Urid(const std::string& uri) {
  for (size_t i = 0; i < m_uris.size(); ++i) {
    if (m_uris[i] == uri) return static_cast<LV2_URID>(i + 1);
  }
  m_uris.push_back(uri);
  return static_cast<LV2_URID>(m_uris.size());
}

// The node serves only the search and is freed here, while the plug-in found stays the world's.
// The result is null for an unknown URI, which HostedPlugin's constructor turns into an exception.
const LilvPlugin* TestHost::Plugin(const std::string& uri) const {
  LilvNode* node = lilv_new_uri(m_world, uri.c_str());
  const LilvPlugin* plugin = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(m_world), node);
  lilv_node_free(node);
  return plugin;
}

std::vector<std::string> TestHost::PluginUris() const {
  std::vector<std::string> uris;
  const LilvPlugins* plugins = lilv_world_get_all_plugins(m_world);
  LILV_FOREACH(plugins, i, plugins) {
    uris.push_back(lilv_node_as_uri(lilv_plugin_get_uri(lilv_plugins_get(plugins, i))));
  }
  return uris;
}

// An unknown URI throws, but a plug-in that fails to instantiate leaves m_instance null for the
// caller to check with Instantiated() before activating or running it.
HostedPlugin::HostedPlugin(TestHost& host, const std::string& uri, double sampleRate)
    : m_host(host), m_plugin(host.Plugin(uri)) {
  if (m_plugin == nullptr) throw std::runtime_error("no plug-in " + uri);
  const uint32_t ports = lilv_plugin_get_num_ports(m_plugin);
  // One slot for every port, indexed by port number. The vector must never be resized after this,
  // since the plug-in keeps pointers to its elements.
  m_controls.assign(ports, 0.0f);
  LilvWorld* world = host.World();
  LilvNode* audio = lilv_new_uri(world, LV2_CORE__AudioPort);
  LilvNode* input = lilv_new_uri(world, LV2_CORE__InputPort);
  LilvNode* control = lilv_new_uri(world, LV2_CORE__ControlPort);
  LilvNode* atom = lilv_new_uri(world, LV2_ATOM__AtomPort);
  std::vector<float> minimum(ports);
  std::vector<float> maximum(ports);
  std::vector<float> defaults(ports);
  lilv_plugin_get_port_ranges_float(m_plugin, minimum.data(), maximum.data(), defaults.data());
  // Comes before the loop over the ports, which connects the control ports to the instance.
  m_instance = lilv_plugin_instantiate(m_plugin, sampleRate, host.Features());
  for (uint32_t p = 0; p < ports; ++p) {
    const LilvPort* port = lilv_plugin_get_port_by_index(m_plugin, p);
    const bool isInput = lilv_port_is_a(m_plugin, port, input);
    // Ports are visited by rising index, so m_audioIn[0] and m_audioOut[0] are the first
    // channel's, the order in which Run takes its arrays.
    if (lilv_port_is_a(m_plugin, port, audio)) {
      (isInput ? m_audioIn : m_audioOut).push_back(p);
    } else if (lilv_port_is_a(m_plugin, port, atom) && isInput) {
      m_eventsIn = p;
    } else if (lilv_port_is_a(m_plugin, port, control) && m_instance != nullptr) {
      m_controls[p] = defaults[p];
      // An input reads its own slot in m_controls; an output writes to m_latency, which Latency()
      // returns.
      lilv_instance_connect_port(m_instance, p, isInput ? &m_controls[p] : &m_latency);
    }
  }
  m_inputs = static_cast<uint32_t>(m_audioIn.size());
  lilv_node_free(audio);
  lilv_node_free(input);
  lilv_node_free(control);
  lilv_node_free(atom);
  // Words of 64 bits give the buffer the 8-byte alignment atoms need. Its 512 bytes leave ample
  // room: a sequence with one position event takes 88.
  m_events.assign(64, 0);
  lv2_atom_forge_init(&m_forge, host.Map());
  m_position = host.Urid(LV2_TIME__Position);
  m_frame = host.Urid(LV2_TIME__frame);
  m_speed = host.Urid(LV2_TIME__speed);
}

// LV2 allows deactivate only after activate, hence the flag, which also keeps an explicit
// Deactivate() from being repeated here.
HostedPlugin::~HostedPlugin() {
  if (m_instance == nullptr) return;
  if (m_active) lilv_instance_deactivate(m_instance);
  lilv_instance_free(m_instance);
}

bool HostedPlugin::Set(const std::string& symbol, float value) {
  LilvNode* node = lilv_new_string(m_host.World(), symbol.c_str());
  const LilvPort* port = lilv_plugin_get_port_by_symbol(m_plugin, node);
  lilv_node_free(node);
  if (port == nullptr) return false;
  // The port is already connected to this slot, so the plug-in sees the value at its next run
  // without being connected again.
  m_controls[lilv_port_get_index(m_plugin, port)] = value;
  return true;
}

void HostedPlugin::Activate() {
  lilv_instance_activate(m_instance);
  m_active = true;
}

void HostedPlugin::Deactivate() {
  lilv_instance_deactivate(m_instance);
  m_active = false;
}

void HostedPlugin::Run(const float* const* input, float* const* output, uint32_t frames,
                       std::optional<int64_t> rollingFrom) {
  if (m_eventsIn) {
    LV2_Atom_Forge& forge = m_forge;
    // Starts again at the front of the buffer, overwriting the previous block's events.
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(m_events.data()),
                              m_events.size() * sizeof(uint64_t));
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head(&forge, &sequence, 0);
    if (rollingFrom) {
      lv2_atom_forge_frame_time(&forge, 0);
      LV2_Atom_Forge_Frame object;
      lv2_atom_forge_object(&forge, &object, 0, m_position);
      lv2_atom_forge_key(&forge, m_frame);
      lv2_atom_forge_long(&forge, *rollingFrom);
      lv2_atom_forge_key(&forge, m_speed);
      lv2_atom_forge_float(&forge, 1.0f);
      // Frames are popped in the reverse order of their opening: the object first, then the
      // sequence around it.
      lv2_atom_forge_pop(&forge, &object);
    }
    // Without rollingFrom the sequence is closed with only its head, so the plug-in reads an empty
    // list and not the last block's position again.
    lv2_atom_forge_pop(&forge, &sequence);
    lilv_instance_connect_port(m_instance, *m_eventsIn, m_events.data());
  }
  for (size_t c = 0; c < m_audioIn.size(); ++c) {
    // LV2 connects inputs and outputs through the same non-const pointer, hence the cast. The
    // caller gives one array for each audio input, each with at least frames samples.
    lilv_instance_connect_port(m_instance, m_audioIn[c], const_cast<float*>(input[c]));
  }
  for (size_t c = 0; c < m_audioOut.size(); ++c) {
    lilv_instance_connect_port(m_instance, m_audioOut[c], output[c]);
  }
  lilv_instance_run(m_instance, frames);
}

namespace {

struct StateAccess {
  TestHost* host;
  SavedState* state;
};

// Called by the plug-in for each property during Save. The value is kept as text up to its
// terminator, or up to size if there is none: "abc" stored with size 4 becomes a string of three
// characters.
LV2_State_Status Store(LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                       uint32_t, uint32_t) {
  auto* access = static_cast<StateAccess*>(handle);
  const auto* text = static_cast<const char*>(value);
  (*access->state)[access->host->UriOf(key)] = std::string(text, strnlen(text, size));
  return LV2_STATE_SUCCESS;
}

const void* Retrieve(LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                     uint32_t* flags) {
  auto* access = static_cast<StateAccess*>(handle);
  const auto found = access->state->find(access->host->UriOf(key));
  // Null tells the plug-in that the property was not saved.
  if (found == access->state->end()) return nullptr;
  *size = found->second.size() + 1;
  *type = access->host->Urid(LV2_ATOM__String);
  *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
  // The pointer leads into the map Restore holds, so it is valid until that call returns. The size
  // given above counts the terminator: "abc" reports 4.
  return found->second.c_str();
}

// Requires a plug-in that offers the state interface, since the result is dereferenced at once.
const LV2_State_Interface& StateInterface(LilvInstance* instance) {
  return *static_cast<const LV2_State_Interface*>(
      lilv_instance_get_extension_data(instance, LV2_STATE__interface));
}

}  // namespace

SavedState HostedPlugin::Save() {
  SavedState state;
  StateAccess access{&m_host, &state};
  StateInterface(m_instance)
      .save(lilv_instance_get_handle(m_instance), Store, &access, 0, m_host.Features());
  return state;
}

void HostedPlugin::Restore(const SavedState& state) {
  // Copied because StateAccess, shared with Store, holds a non-const pointer; Retrieve itself
  // changes nothing in the map.
  SavedState copy = state;
  StateAccess access{&m_host, &copy};
  StateInterface(m_instance)
      .restore(lilv_instance_get_handle(m_instance), Retrieve, &access, 0, m_host.Features());
}

namespace {

struct PresetTarget {
  HostedPlugin* plugin;
  LV2_URID floatType;
  bool allFloat = true;
};

void SetPortValue(const char* symbol, void* target, const void* value, uint32_t size,
                  uint32_t type) {
  auto* into = static_cast<PresetTarget*>(target);
  // A value of another type is skipped and remembered, and the preset's remaining values are still
  // applied.
  if (type != into->floatType || size != sizeof(float)) {
    into->allFloat = false;
    return;
  }
  into->plugin->Set(symbol, *static_cast<const float*>(value));
}

}  // namespace

bool HostedPlugin::LoadPreset(const std::string& uri) {
  LilvWorld* world = m_host.World();
  LilvNode* preset = lilv_new_uri(world, uri.c_str());
  // Reads the preset's own file into the world first; the bundle's manifest usually just points to
  // it, and the state below is built from what the world has loaded.
  lilv_world_load_resource(world, preset);
  LilvState* state = lilv_state_new_from_world(world, m_host.Map(), preset);
  lilv_node_free(preset);
  if (state == nullptr) return false;
  PresetTarget target{this, m_host.Urid(LV2_ATOM__Float)};
  // Port values go through SetPortValue into m_controls and are heard from the next Run; the
  // remaining properties go to the plug-in's own state interface.
  lilv_state_restore(state, m_instance, SetPortValue, &target, 0, m_host.Features());
  lilv_state_free(state);
  return target.allFloat;
}
