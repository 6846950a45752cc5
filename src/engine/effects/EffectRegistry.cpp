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

// The only list of effects: the main menu, the command line and the tests all read it.
const EffectDescriptor* const kEffects[] = {
    &kWideSpaceEffect,   &kPitchSplitEffect,  &kImageMoveEffect, &kImageRotateEffect,
    &kPowerStereoEffect, &kSurroundEffect,    &kHallEchoEffect,  &kStreetEchoEffect,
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

ParameterValues StartValues(std::span<const ParameterSpec> parameters) {
  ParameterValues values;
  for (const ParameterSpec& parameter : parameters) {
    ParameterValue value;
    if (parameter.kind == ControlKind::Slider) value.position = parameter.start;
    if (parameter.kind == ControlKind::Chart)
      value.points.assign(parameter.chart.count, parameter.chart.start);
    values.push_back(std::move(value));
  }
  return values;
}
