// The device double.
#include "FakeWaveOut.h"

#include <memory>
#include <thread>

namespace {

// Stands in for the audio output behind WaveOut: the calls a device receives land in one shared
// g_state that tests read. InstallFakeWaveOut clears that state and registers the factory, and a
// successful Open makes its device the current one. Write and Switch then record the buffers, and
// Finish posts the end of playback to the listener given to Open. Open has to succeed before Reset
// or Finish runs, since both use that listener.
FakeDeviceState g_state;

class FakeWaveOut;
FakeWaveOut* g_current = nullptr;

class FakeWaveOut : public WaveOut {
 public:
  ~FakeWaveOut() override {
    // A newer device may have opened meanwhile; its pointer must survive this one's end.
    if (g_current == this) g_current = nullptr;
  }

  bool Open(const WaveFormat& format, PlaybackListener& listener, uint64_t playback,
            std::string& error) override {
    if (g_state.refuseOpen) {
      error = "テスト用の装置は開けません";
      return false;
    }
    ++g_state.opens;
    g_state.format = format;
    g_state.playback = playback;
    m_listener = &listener;
    m_playback = playback;
    g_current = this;
    return true;
  }

  void Write(const uint8_t* data, uint64_t size, uint64_t from) override {
    g_state.data = data;
    g_state.size = size;
    g_state.from = from;
    g_state.playing = true;
  }

  // Reads the old bytes while it may, as a device that is still playing them would.
  void Switch(const uint8_t* data, uint64_t size) override {
    ++g_state.switches;
    g_state.bytesBeforeSwitch.assign(g_state.data, g_state.data + g_state.size);
    g_state.data = data;
    g_state.size = size;
  }

  // A reset buffer counts as done: its notice follows, once, like the real device's.
  void Reset() override {
    ++g_state.resets;
    Finish();
  }

  void Close() override {}

  int64_t HeardFrames() const override { return g_state.heardFrames; }

  void Finish() {
    g_state.playing = false;
    // A Reset followed by a test's finish still posts one notice per device.
    if (m_noticeSent) return;
    m_noticeSent = true;
    m_listener->PostPlaybackDone(m_playback);
  }

 private:
  PlaybackListener* m_listener = nullptr;
  uint64_t m_playback = 0;
  bool m_noticeSent = false;
};

}  // namespace

FakeDeviceState& InstallFakeWaveOut() {
  // Assigned in place, so references handed out earlier see the fresh state.
  g_state = FakeDeviceState{};
  SetWaveOutFactory([] { return std::make_unique<FakeWaveOut>(); });
  return g_state;
}

FakeDeviceState& FakeDevice() { return g_state; }

void FinishFakePlayback() {
  if (g_current != nullptr) g_current->Finish();
}

void FinishFakePlaybackOnAnotherThread() {
  if (g_current == nullptr) return;
  // Joined at once, so the notice is posted before this returns.
  std::thread([device = g_current] { device->Finish(); }).join();
}
