// The registry of effects, in the order of their buttons on the main menu.
#pragma once

#include <span>
#include <string_view>

#include "effects/EffectParameters.h"

std::span<const EffectDescriptor* const> AllEffects();

// The effect with this command-line name, or null.
const EffectDescriptor* FindEffect(std::string_view cliName);
