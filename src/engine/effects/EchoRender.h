// The render step that the two echo effects share: refuse what the engine cannot mix, then
// hand the taps to the engine.
#pragma once

#include "effects/EffectParameters.h"
#include "echo/EchoTap.h"

bool RenderEchoTaps(const CWaveBuffer& source, CWaveBuffer& result, const CEchoTapArray& taps,
                    int inputLevel, RenderContext& context);
