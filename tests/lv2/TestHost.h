// A small LV2 host of the tests' own on lilv: the build's bundle loaded, plug-ins instantiated,
// their ports connected and run a block at a time, their state saved and restored through the
// state interface as a host's session does.
#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TestHost {
 public:
  TestHost();
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  const LilvPlugin* Plugin(const std::string& uri) const;
  std::vector<std::string> PluginUris() const;
  LilvWorld* World() { return m_world; }
  LV2_URID_Map* Map() { return &m_map; }
  LV2_URID Urid(const std::string& uri);
  const std::string& UriOf(LV2_URID urid) const { return m_uris.at(urid - 1); }
  const LV2_Feature* const* Features() const { return m_features; }

 private:
  LilvWorld* m_world;
  std::vector<std::string> m_uris;
  LV2_URID_Map m_map;
  LV2_Feature m_mapFeature;
  const LV2_Feature* m_features[2];
};

// A state's properties as the state interface stores them: key URI to string.
using SavedState = std::map<std::string, std::string>;

class HostedPlugin {
 public:
  HostedPlugin(TestHost& host, const std::string& uri, double sampleRate);
  ~HostedPlugin();
  HostedPlugin(const HostedPlugin&) = delete;
  HostedPlugin& operator=(const HostedPlugin&) = delete;

  bool Instantiated() const { return m_instance != nullptr; }
  uint32_t Inputs() const { return m_inputs; }
  // Sets the control port with this symbol; false where there is none.
  bool Set(const std::string& symbol, float value);
  void Activate();
  void Deactivate();
  // Runs one block: inputs one array a channel, outputs left and right; where rollingFrom is
  // given, with a transport position event at its first frame: rolling, at that frame.
  void Run(const float* const* input, float* const* output, uint32_t frames,
           std::optional<int64_t> rollingFrom = std::nullopt);
  uint32_t Latency() const { return static_cast<uint32_t>(m_latency); }

  SavedState Save();
  void Restore(const SavedState& state);
  // Applies the preset as a host does, through lilv: its port values and its state. False
  // where lilv finds no such preset, or a value that is not a control port's float.
  bool LoadPreset(const std::string& uri);

 private:
  TestHost& m_host;
  const LilvPlugin* m_plugin;
  LilvInstance* m_instance = nullptr;
  std::vector<float> m_controls;
  std::vector<uint32_t> m_audioIn;
  std::vector<uint32_t> m_audioOut;
  std::optional<uint32_t> m_eventsIn;
  std::vector<uint64_t> m_events;
  // Mapped once, so that a run maps nothing (and takes no memory for it).
  LV2_Atom_Forge m_forge;
  LV2_URID m_position;
  LV2_URID m_frame;
  LV2_URID m_speed;
  uint32_t m_inputs = 0;
  float m_latency = 0;
  bool m_active = false;
};
