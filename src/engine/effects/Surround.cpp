// Surround render step and descriptor.
// The source at the input level, plus the side difference left − right delayed by the left
// delay (x) and right − left delayed by the right delay (y), both at the input level: left =
// dry + x × left level − y × right depth, right = dry + y × right level − x × left depth (in
// hundredths). The plain algorithm: Surround() in tests/engine/reference/ReferenceEffects.cpp.
#include "effects/Surround.h"

#include <algorithm>

#include "render/FrameFormula.h"
#include "render/SampleMix.h"

bool RenderSurround(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                    const SurroundParams& p, Reporter& reporter) {
  if (!RequireStereo(source, reporter)) return false;
  RenderFormula(source, result, wraps, SurroundPlan::From(p, result.SampleRate()));
  return true;
}

namespace {

RenderReach SurroundReach(const SurroundParams& p, uint32_t sampleRate, uint32_t sourceFrames) {
  const SurroundPlan plan = SurroundPlan::From(p, sampleRate);
  return {.before = std::max(plan.delayLeft, plan.delayRight), .resultFrames = sourceFrames};
}

}  // namespace

const EffectDescriptor kSurroundEffect = {
    .cliName = "surround",
    .name = {"サラウンド", "Surround"},
    .summary = {"左右の差の音を遅らせ、後ろから聞こえる音として加えます (ステレオ専用)。",
                "Adds the sides' difference, delayed, as sound from behind (stereo only)."},
    .parameters = kSurroundParameters.parameters,
    .traits = {.stereoOnly = true, .canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kSurroundParameters, RenderSurround>,
    .reach = ReachWith<kSurroundParameters, SurroundReach>};
