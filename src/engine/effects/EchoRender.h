// The render step that the two echo effects share: refuse what the engine cannot mix, then
// hand the taps to the engine.
#pragma once

#include "echo/EchoTap.h"
#include "effects/EffectParameters.h"

// Outside a stream the result is lengthened by the longest delay and the progress text counts
// the taps; in a stream the window of the result, already as long, is rendered alone.
bool RenderEchoTaps(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                    const CEchoTapArray& taps, int inputLevel, RenderContext& context);

// The reach of the taps: their farthest delay back, and a result longer by the longest delay.
RenderReach EchoTapsReach(const CEchoTapArray& taps, uint32_t sampleRate, uint32_t sourceFrames);
