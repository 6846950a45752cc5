// Preparing the result and running an effect's render step for a front end: a render that runs
// out of memory on any of its threads ends in a message, never in the end of the program.
#pragma once

#include "effects/EffectParameters.h"

class Reporter;

// The result as the main menu prepares it: two channels at the source's rate, width and
// kind (extensible when a wide source is), as many frames as the source, all silence. Returns false
// (after a message) when the memory cannot be obtained.
bool PrepareResult(const CWaveBuffer& source, CWaveBuffer& result, Reporter& reporter);

// Renders source into result, wraps counting the values this render stores wrapped (and no
// others): it is cleared first.
bool RunRenderStep(const EffectDescriptor& effect, const CWaveBuffer& source, CWaveBuffer& result,
                   WrapRecord& wraps, const ParameterValues& values, RenderContext& context);
