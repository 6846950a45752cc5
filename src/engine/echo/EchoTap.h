// The multi-tap echo engine: a list of delayed, panned copies of the source added to the result,
// with a progress text. However the engine walks the frames, its bytes and texts must equal
// those of the plain pass per tap, MixTap() and RenderEchoTaps() in
// tests/engine/reference/ReferenceEffects.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "render/RenderContext.h"

class CWaveBuffer;
class WrapRecord;

struct EchoTap {
  int32_t level = 0;      // percent of the input-scaled source, 0..200
  int32_t delayMs = 0;    // after the source, 0..2600
  int32_t pan = 0;        // -90 left .. 90 right
  int32_t frontBack = 0;  // 0 front (in phase) .. 180 back (anti-phase copy 10 ms later)

  // Adds this tap's echo of source to every frame of result, counting the sums that wrap into
  // wraps.
  void Mix(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps, int inputLevel) const;
};

// How many parallel walks a Render of frames result frames with taps taps on threads threads
// makes; the text moves on after a walk once a tap's share of the work is done. At least as
// many walks as taps, up to 8, and more when a walk would take over a quarter of a second on
// one slow core.
size_t EchoProgressSteps(uint32_t frames, size_t taps, unsigned threads);

class CEchoTapArray {
 public:
  CEchoTapArray() = default;
  explicit CEchoTapArray(std::vector<EchoTap> taps) : m_taps(std::move(taps)) {}
  CEchoTapArray(std::initializer_list<EchoTap> taps) : m_taps(taps) {}

  size_t size() const { return m_taps.size(); }
  const EchoTap& operator[](size_t index) const { return m_taps[index]; }
  auto begin() const { return m_taps.begin(); }
  auto end() const { return m_taps.end(); }
  void push_back(const EchoTap& tap) { m_taps.push_back(tap); }

  // Lengthens result by the longest delay, writes the dry source at inputLevel percent and
  // adds every tap in order, counting the values stored wrapped into wraps. The source must be
  // mono or stereo; result must have two channels at the source's rate and width. Returns false
  // when the memory for the longer result cannot be obtained.
  bool Render(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
              ProgressText* progress, int inputLevel) const;

  // The frames Render adds to the source's: the longest delay.
  uint32_t LongestDelay(uint32_t sampleRate) const;
  // How many frames before a result frame the source frames its taps read may lie.
  uint32_t Reach(uint32_t sampleRate) const;
  // Renders the frames of result's window as Render renders them, result being already as
  // long as Render makes it; no progress texts. The stream's state carries what the next
  // window reads again.
  void RenderWindow(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                    int inputLevel, std::unique_ptr<StreamState>& stream) const;

 private:
  std::vector<EchoTap> m_taps;
};
