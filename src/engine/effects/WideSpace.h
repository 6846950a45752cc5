// Wide space: the signal 10 ms early on the left and 10 ms late on the right, with cross-feed.
#pragma once

#include "effects/EffectParameters.h"
#include "effects/ParameterUnits.h"

// Start positions are stated in the parameter table only.
struct WideSpaceParams {
  int leftWide;   // cross-feed into the right output
  int rightWide;  // cross-feed into the left output
};

inline constexpr auto kWideSpaceParameters =
    Parameters(Slider("left-wide", 1012, &WideSpaceParams::leftWide, 0, 60, 10, 30, kNoUnit,
                      {"右チャンネルに混ぜる早い方の音の量: 30 で混ぜず、60 に近づくほど足し、0 "
                       "に近づくほど引きます (最大 4 分の 1)",
                       "share of the early signal in the right channel: 30 none, toward 60 added, "
                       "toward 0 taken away, up to a quarter"}),
               Slider("right-wide", 1013, &WideSpaceParams::rightWide, 0, 60, 10, 30, kNoUnit,
                      {"左チャンネルに混ぜる遅い方の音の量: 30 で混ぜず、0 に近づくほど足し、60 "
                       "に近づくほど引きます (最大 4 分の 1)",
                       "share of the late signal in the left channel: 30 none, toward 0 added, "
                       "toward 60 taken away, up to a quarter"}));

bool RenderWideSpace(const CWaveBuffer& source, CWaveBuffer& result, const WideSpaceParams& p,
                     Reporter& reporter);

extern const EffectDescriptor kWideSpaceEffect;
