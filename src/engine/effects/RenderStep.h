// Running an effect's render step for a front end: a render that runs out of memory on any of
// its threads ends in a message, never in the end of the program.
#pragma once

#include "effects/EffectParameters.h"

bool RunRenderStep(const EffectDescriptor& effect, const CWaveBuffer& source, CWaveBuffer& result,
                   const ParameterValues& values, RenderContext& context);
