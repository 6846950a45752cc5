// Fixtures for the playback tests: test waves, what the monitor should hear of them, the
// comparison, and a listener and a reporter that record.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "MonitorCapture.h"
#include "RecordingReporter.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveOut.h"
#include "effects/EffectParameters.h"

using SteadyClock = std::chrono::steady_clock;

// The render of kEffect after a pause of kPauseMs.
template <const EffectDescriptor& kEffect, int kPauseMs>
bool PausedRender(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                  const ParameterValues& values, RenderContext& context) {
  std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
  return kEffect.render(source, result, wraps, values, context);
}

// kEffect, each render of it kPauseMs longer: for renders that take longer than what they are
// measured against.
template <const EffectDescriptor& kEffect, int kPauseMs>
EffectDescriptor Slowed() {
  EffectDescriptor effect = kEffect;
  effect.render = &PausedRender<kEffect, kPauseMs>;
  return effect;
}

struct PlaybackNotice {
  uint64_t playback;
  SteadyClock::time_point at;
};

class RecordingListener : public PlaybackListener {
 public:
  void PostPlaybackDone(uint64_t playback) override {
    notices.push_back({playback, SteadyClock::now()});
  }
  std::vector<PlaybackNotice> notices;
};

// A stereo result of leadMs of silence, then soundMs of pseudo-random samples of which none
// is silence, so that the first and last sounding frames mark where the sound begins and ends.
void BuildTestSound(CWaveBuffer& wave, int bits, uint32_t rate, int leadMs, int soundMs);

// Saves a 16-bit test sound of that rate at path and loads it into source; whether both worked.
bool LoadTestSoundAsSource(CWaveBuffer& source, const std::string& path, uint32_t rate, int leadMs,
                           int soundMs);

// The sound's length in microseconds.
int64_t LengthUs(const CWaveBuffer& wave);

// What the monitor of a 44100 Hz 16-bit sink receives for the wave: the server widens 8-bit
// samples by (x - 128) * 256 and, resampling trivially, repeats frame j * rate / 44100.
std::vector<StereoFrame> ExpectedAtMonitor(const CWaveBuffer& wave);

// Index of the first (last) frame that is not silence, or -1.
int64_t FirstSounding(const std::vector<StereoFrame>& frames);
int64_t LastSounding(const std::vector<StereoFrame>& frames);

// Empty when heard holds expected's sound exactly, aligned on the first sounding frame, with
// only silence after it; otherwise what differs.
std::string DescribeMismatch(const std::vector<StereoFrame>& heard,
                             const std::vector<StereoFrame>& expected);

// How a recording went from one result to another of the same sound, frame by frame after the
// first sounding one: the monitor rate's positions each heard frame came from, with gaps
// (silence the server played while the stream waited) and jumps (a frame heard away from the
// position after the last one: back for a repeat, forward for a skip) measured in frames.
struct SwitchTrace {
  std::string failure;        // empty when the first result was heard, then the second
  int64_t switchedAt = -1;    // index in the recording of the second result's first frame
  int64_t switchJump = 0;     // its position less the one after the first result's last
  int64_t longestGap = 0;     // within the sound, not after its end
  int64_t longestGapAt = -1;  // index in the recording of its first silent frame
  int64_t largestJump = 0;    // in size, at the switch or elsewhere
};
SwitchTrace TraceSwitch(const std::vector<StereoFrame>& heard,
                        const std::vector<StereoFrame>& first,
                        const std::vector<StereoFrame>& second);
