// The render step that the two echo effects share: refuse what the engine cannot mix, then
// hand the taps to the engine.
#pragma once

#include "echo/EchoTap.h"
#include "effects/EffectParameters.h"

bool RenderEchoTaps(const CWaveBuffer& source, CWaveBuffer& result, const CEchoTapArray& taps,
                    int inputLevel, RenderContext& context);
