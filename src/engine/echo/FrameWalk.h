// One walk over a range of result frames: for each frame the dry value and then every tap in
// order, the running sum stored by the result's own rule after each of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "echo/TapPlan.h"
#include "render/RenderContext.h"

class CWaveBuffer;
class WrapRecord;

// What one walk over the frames adds: the dry values (or what the result holds already), then
// each tap in order.
struct Walk {
  std::vector<TapPlan> taps;
  double a;
  bool withDry;
  bool inRange;     // every product fits 32 bits and no sum can overflow
  int64_t nearest;  // the smallest of the taps' delays
  int64_t spread;   // the largest minus the smallest
};

// The walk of the taps' plans from source into result; without withDry it adds to what result
// holds.
Walk PlanWalk(std::span<const TapPlan> taps, const CWaveBuffer& source, const CWaveBuffer& result,
              int inputLevel, bool withDry);

// Runs the walk over frames [first, last) of result, spread over the render threads, counting
// the sums that wrap into wraps; with a stream's state, what it reads of the source is kept
// there for the stream's next window.
void RunWalk(const Walk& walk, const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
             uint32_t first, uint32_t last, std::unique_ptr<StreamState>* stream = nullptr);
