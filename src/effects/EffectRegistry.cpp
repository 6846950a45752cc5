// The effect registry and the start values of an effect's controls.
#include "effects/EffectRegistry.h"

#include "effects/Chorus.h"
#include "effects/HallEcho.h"
#include "effects/ImageMove.h"
#include "effects/ImageRotate.h"
#include "effects/PhaseInvert.h"
#include "effects/PitchSplit.h"
#include "effects/PowerStereo.h"
#include "effects/StreetEcho.h"
#include "effects/Surround.h"
#include "effects/WideSpace.h"

namespace {

// Keeps the effect descriptors in one table and answers from it: AllEffects exposes it as a span
// in table order, and FindEffect scans it for a matching command-line name. StartValues turns a
// descriptor's parameter specs into the first set of control values.
const EffectDescriptor* const kEffects[] = {
    &kWideSpaceEffect,   &kPitchSplitEffect, &kImageMoveEffect, &kImageRotateEffect,
    &kPowerStereoEffect, &kSurroundEffect,   &kHallEchoEffect,  &kStreetEchoEffect,
    &kChorusEffect,      &kPhaseInvertEffect,
};

}  // namespace

std::span<const EffectDescriptor* const> AllEffects() { return kEffects; }

const EffectDescriptor* FindEffect(std::string_view cliName) {
  for (const EffectDescriptor* effect : kEffects) {
    if (cliName == effect->cliName) return effect;
  }
  return nullptr;
}

ParameterValues StartValues(const EffectDescriptor& effect) {
  ParameterValues values;
  // One value is pushed per spec, in spec order, even when neither test below matches, because
  // render steps pick their values by index.
  for (const ParameterSpec& spec : effect.parameters) {
    ParameterValue value;
    if (spec.kind == ControlKind::Slider) value.position = spec.start;
    if (spec.kind == ControlKind::Chart) value.points.assign(spec.chart.count, spec.chart.start);
    values.push_back(std::move(value));
  }
  return values;
}
