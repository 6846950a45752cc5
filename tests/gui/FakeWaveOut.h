// The audio device double: it plays nothing, records what it was given and what it was
// switched to, and reports the end of a playback when the test says so, from the test's thread
// or from a thread of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "audio/WaveOut.h"

struct FakeDeviceState {
  bool refuseOpen = false;  // the next Opens fail, as with no output device
  int opens = 0;
  int resets = 0;
  bool playing = false;           // written and neither reset nor finished
  const uint8_t* data = nullptr;  // the bytes it plays now
  uint64_t size = 0;
  uint64_t from = 0;  // the byte it started playing at
  int switches = 0;
  std::vector<uint8_t> bytesBeforeSwitch;  // what it played until the last Switch, read then
  WaveFormat format{};
  uint64_t playback = 0;    // the number of the last Open
  int64_t heardFrames = 0;  // what the device says it has played
};

// Installs the double as the device every WavePlayer plays through, with a fresh state.
FakeDeviceState& InstallFakeWaveOut();
FakeDeviceState& FakeDevice();

// The open device finishing its buffer, as it does when the sound has ended; nothing when no
// device is open.
void FinishFakePlayback();
void FinishFakePlaybackOnAnotherThread();
