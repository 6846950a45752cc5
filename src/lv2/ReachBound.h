// The farthest an effect's render reads before and after a result frame over every setting of
// its controls, which a plug-in's history and latency must cover before any setting is known.
#pragma once

#include <cstdint>

#include "effects/EffectParameters.h"

RenderReach LargestReach(const EffectDescriptor& effect, uint32_t sampleRate);
