// The rotation's chain of gain additions in closed-form runs.
//
// Only one gain moves at a time, by the same double d each frame. While the moving gain g stays
// inside one binade [2^(e-1), 2^e) of magnitude, every value it takes is a multiple of that
// binade's unit u, so the rounded sum g + d is g + D, with D the multiple of u nearest d (unless
// d lies exactly halfway, which is left to the chain). Then the gain after k frames is
// g + k * D exactly, and both the product and the sum are exact in doubles: k * D stays below
// the binade's width. Inside (-1, 1) no turn or wrap can happen, since they need the moving gain
// beyond 1 in size; the resting gain adds 0 and keeps its value.
#include "effects/RotationGains.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int64_t kUnitsLow = int64_t{1} << 52;  // a binade's values are kUnitsLow..2^53 - 1 units
constexpr int64_t kUnitsHigh = int64_t{1} << 53;

// How many frames from gain, moving by delta a frame, follow in closed form, and the step D
// they move by; 0 frames where the chain must take the next step itself.
uint32_t SteadyFrames(double gain, double delta, uint32_t wanted, double& step) {
  const double size = std::fabs(gain);
  // Gains this close to 0 (or beyond 1) take the chain's own steps; so do steps as wide as the
  // binade.
  if (!(size < 1.0) || size < 0x1p-900) return 0;
  int exponent = 0;
  std::frexp(size, &exponent);
  const double unit = std::ldexp(1.0, exponent - 53);
  const double units = std::fabs(delta) / unit;  // exact: a power-of-two scaling
  const double whole = std::floor(units);
  if (units - whole == 0.5 || units >= 0x1p52) return 0;
  const auto stepUnits = static_cast<int64_t>(std::nearbyint(units));
  step = std::copysign(static_cast<double>(stepUnits) * unit, delta);
  if (stepUnits == 0) return wanted;
  const auto gainUnits = static_cast<int64_t>(size / unit);
  // One unit of margin inside the binade keeps each unrounded sum inside it too.
  const bool growing = std::signbit(gain) == std::signbit(delta);
  const int64_t room = growing ? (kUnitsHigh - 2) - gainUnits : gainUnits - (kUnitsLow + 1);
  if (room < stepUnits) return 0;
  const int64_t frames = room / stepUnits;
  return frames >= wanted ? wanted : static_cast<uint32_t>(frames);
}

}  // namespace

void AdvanceRotation(RotationState& s) {
  s.gainR += s.deltaR;
  s.gainL += s.deltaL;
  if (s.turnLeft) {
    if (s.gainR < -1.0 && s.deltaR < 0.0) {
      s.gainR = 1.0;
      s.gainL = -1.0;
      s.deltaL = -s.deltaR;
      s.deltaR = 0.0;
    }
    if (s.gainL > 1.0 && s.deltaL > 0.0) {
      s.deltaR = -s.deltaL;
      s.deltaL = 0.0;
    }
  } else {
    if (s.gainL < -1.0 && s.deltaL < 0.0) {
      s.gainL = 1.0;
      s.gainR = -1.0;
      s.deltaR = -s.deltaL;
      s.deltaL = 0.0;
    }
    if (s.gainR > 1.0 && s.deltaR > 0.0) {
      s.deltaL = -s.deltaR;
      s.deltaR = 0.0;
    }
  }
}

bool PlanGainRuns(RotationState& state, uint32_t first, uint32_t frames,
                  std::vector<GainRun>& runs) {
  runs.clear();
  const size_t mostRuns = 1 + frames / 16;
  // About 30 runs a quarter turn at 44.1 kHz and the fastest speed.
  runs.reserve(std::min<size_t>(mostRuns, 64 + frames / 256));
  RotationState s = state;
  const uint64_t end = uint64_t{first} + frames;
  for (uint64_t frame = first; frame < end;) {
    if (runs.size() >= mostRuns) return false;
    const auto wanted = static_cast<uint32_t>(end - frame);
    double stepL = 0.0;
    double stepR = 0.0;
    uint32_t steady = 0;
    if (s.deltaL == 0.0 && s.deltaR == 0.0) {
      steady = wanted;
    } else if (s.deltaR == 0.0) {
      steady = SteadyFrames(s.gainL, s.deltaL, wanted, stepL);
    } else if (s.deltaL == 0.0) {
      steady = SteadyFrames(s.gainR, s.deltaR, wanted, stepR);
    }
    if (steady == 0) {
      runs.push_back({static_cast<uint32_t>(frame), s.gainL, s.gainR, 0.0, 0.0});
      AdvanceRotation(s);
      ++frame;
      continue;
    }
    const GainRun run = {static_cast<uint32_t>(frame), s.gainL, s.gainR, stepL, stepR};
    runs.push_back(run);
    s.gainL = RunGainL(run, steady);
    s.gainR = RunGainR(run, steady);
    frame += steady;
  }
  state = s;
  return true;
}

void AdvanceRotationBy(RotationState& state, uint32_t frames) {
  // In pieces, so that the runs of one piece are all that is held at a time.
  constexpr uint32_t kPiece = 1 << 20;
  std::vector<GainRun> runs;
  for (uint32_t done = 0; done < frames;) {
    const uint32_t piece = std::min(kPiece, frames - done);
    if (!PlanGainRuns(state, done, piece, runs)) {
      for (uint32_t k = 0; k < piece; ++k) AdvanceRotation(state);
    }
    done += piece;
  }
}
