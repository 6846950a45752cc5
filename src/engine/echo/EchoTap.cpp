// The echo taps' render: the result lengthened, the walks over its frames in steps, and the
// progress text after each step.
#include "echo/EchoTap.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "audio/Truncate.h"
#include "audio/WaveBuffer.h"
#include "echo/FrameWalk.h"
#include "echo/TapPlan.h"
#include "render/ProgressCounter.h"
#include "render/RenderThreads.h"

namespace {

// The plan in the order Mix gives its steps.
TapPlan PlanOf(const EchoTap& tap, uint32_t sampleRate) {
  const double rate = sampleRate;
  const int32_t d1 = TruncateToInt32(rate * (tap.delayMs / 1000.0));
  const int32_t d2 = d1 + TruncateToInt32(rate / 100.0);
  const double g = tap.level / 100.0;
  double gainL = g;
  double gainR = g;
  double gainS = g;
  if (tap.pan < 0) {
    gainR = (tap.pan + 90) * gainR / 90;
  } else {
    gainL = (90 - tap.pan) * gainL / 90;
  }
  gainL = (360 - tap.frontBack) * gainL / 360;
  gainR = (360 - tap.frontBack) * gainR / 360;
  gainS = tap.frontBack * gainS / 180;
  return {d1, d2, gainL, gainR, gainS};
}

std::vector<TapPlan> PlansOf(std::span<const EchoTap> taps, uint32_t sampleRate) {
  std::vector<TapPlan> plans;
  plans.reserve(taps.size());
  for (const EchoTap& tap : taps) plans.push_back(PlanOf(tap, sampleRate));
  return plans;
}

// The text moves on in at least this many walks (or as many as there are taps).
constexpr size_t kFewestProgressSteps = 8;

// A walk covers at most this many frames times taps on each thread: about a quarter of a second
// on one core without vector kernels, a tenth of that with them.
constexpr uint64_t kStepFrameTaps = uint64_t{1} << 27;

}  // namespace

size_t EchoProgressSteps(uint32_t frames, size_t taps, unsigned threads) {
  const size_t fewest = std::clamp<size_t>(taps, 1, kFewestProgressSteps);
  const uint64_t work = uint64_t{frames} * std::max<size_t>(taps, 1);
  const uint64_t perStep = kStepFrameTaps * std::max(threads, 1u);
  const uint64_t byWork = (work + perStep - 1) / perStep;
  return static_cast<size_t>(std::max<uint64_t>(fewest, byWork));
}

void EchoTap::Mix(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                  int inputLevel) const {
  if (source.Channels() != 1 && source.Channels() != 2) return;
  const Walk walk =
      PlanWalk(PlansOf({this, 1}, source.SampleRate()), source, result, inputLevel, false);
  RunWalk(walk, source, result, wraps, 0, result.FrameCount());
}

uint32_t CEchoTapArray::LongestDelay(uint32_t sampleRate) const {
  int32_t longest = 0;
  for (const EchoTap& tap : m_taps) {
    longest = std::max(longest, TruncateToInt32((tap.delayMs / 1000.0) * sampleRate));
  }
  return static_cast<uint32_t>(longest);
}

uint32_t CEchoTapArray::Reach(uint32_t sampleRate) const {
  int64_t farthest = 0;
  for (const EchoTap& tap : m_taps)
    farthest = std::max(farthest, PlanOf(tap, sampleRate).backDelay);
  return static_cast<uint32_t>(farthest);
}

void CEchoTapArray::RenderWindow(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                                 int inputLevel, std::unique_ptr<StreamState>& stream) const {
  if (source.Channels() != 1 && source.Channels() != 2) return;
  const Walk walk =
      PlanWalk(PlansOf(m_taps, source.SampleRate()), source, result, inputLevel, true);
  RunWalk(walk, source, result, wraps, result.WindowFirst(),
          result.WindowFirst() + result.WindowFrames(), &stream);
}

bool CEchoTapArray::Render(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                           ProgressText* progress, int inputLevel) const {
  if (!result.ResizeFrames(source.FrameCount() + LongestDelay(source.SampleRate()))) return false;

  if (progress != nullptr) progress->SetText(ProgressCounter(0, size()));
  const bool echoes = source.Channels() == 1 || source.Channels() == 2;
  const Walk walk =
      PlanWalk(PlansOf(m_taps, source.SampleRate()), source, result, inputLevel, true);
  // Every tap is an equal share of the work, so after step s of the walk the text counts the
  // taps whose share is done, in the order the passes would have counted them.
  const uint32_t frames = result.FrameCount();
  const size_t steps = EchoProgressSteps(frames, size(), RenderThreads());
  size_t shown = 0;
  for (size_t step = 0; step < steps; ++step) {
    const auto from = static_cast<uint32_t>(uint64_t{frames} * step / steps);
    const auto to = static_cast<uint32_t>(uint64_t{frames} * (step + 1) / steps);
    if (echoes) RunWalk(walk, source, result, wraps, from, to);
    for (const size_t done = size() * (step + 1) / steps; shown < done; ++shown) {
      if (progress != nullptr) progress->SetText(ProgressCounter(shown + 1, size()));
    }
  }
  if (progress != nullptr) progress->SetText("");
  return true;
}
