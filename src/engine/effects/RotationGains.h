// The rotation's gains: one double addition per frame, a chain whose every rounding is kept,
// cut into runs of frames whose gains follow from the run's start in closed form, so that the
// frames can be mixed in any order and on any number of threads.
#pragma once

#include <cstdint>
#include <vector>

// The gains and their steps as the chain holds them before a frame is mixed.
struct RotationState {
  bool turnLeft;
  double gainL, gainR, deltaL, deltaR;
};

// The chain's own step: advance the gains once, with the turns at the ends of their travel.
void AdvanceRotation(RotationState& state);

// Frames [first, next run's first): frame first + k has the gains start + k * step.
struct GainRun {
  uint32_t first;
  double startL, startR;
  double stepL, stepR;
};

// The gains of frame first + k of run.
inline double RunGainL(const GainRun& run, uint32_t k) { return run.startL + k * run.stepL; }
inline double RunGainR(const GainRun& run, uint32_t k) { return run.startR + k * run.stepR; }

// The runs that cover frames [first, first + frames) from state, the chain's state at frame
// first, in order; the first run starts at frame first, and state is left at first + frames.
// Every frame's gains equal, bit for bit, what the additions of AdvanceRotation give. Returns
// false, with state as it was, when the runs would be more than one per 16 frames (steps as
// wide as the gains' range, at rates of a few frames a second), which the chain itself then
// covers frame by frame.
bool PlanGainRuns(RotationState& state, uint32_t first, uint32_t frames,
                  std::vector<GainRun>& runs);

// The same from frame 0, state kept.
inline bool PlanGainRuns(RotationState state, uint32_t frames, std::vector<GainRun>& runs) {
  return PlanGainRuns(state, 0, frames, runs);
}

// Moves state on by frames frames, as many calls of AdvanceRotation would, in a few operations
// a run and little memory.
void AdvanceRotationBy(RotationState& state, uint32_t frames);
