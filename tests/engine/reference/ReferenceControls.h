// The reference's controls looked up by effect, and an effect's controls at their start
// positions, for the tests that drive the reference.
#pragma once

#include <string>
#include <vector>

#include "reference/ReferenceEffects.h"

namespace reference {

// The controls of one effect, in its table's order.
std::vector<const RefControl*> ControlsOf(const std::string& effect);
// Every effect's command-line name, in the order of the main-menu buttons.
std::vector<std::string> EffectNames();
// Every control of the effect at its start position; charts at their start value.
RefParams StartParams(const std::string& effect);

}  // namespace reference
