// The reference's controls looked up by effect, and an effect's controls at their start
// positions, for the tests that drive the reference.
#pragma once

#include <string>
#include <vector>

#include "reference/ReferenceEffects.h"

namespace reference {

// The controls of one effect, in its table's order.
std::vector<const RefControl*> ControlsOf(const std::string& effect);
// Every effect the reference renders, by its command-line name: those of the engine's registry
// in the registry's order (the main menu's), then any the registry lacks, so that comparing the
// two lists' lengths finds an effect missing on either side.
std::vector<std::string> EffectNames();
// Every control of the effect at its start position; charts at their start value.
RefParams StartParams(const std::string& effect);

}  // namespace reference
