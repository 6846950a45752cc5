// Surround: delayed difference signals as left and right rear channels (stereo sources only).
#pragma once

#include "effects/EffectParameters.h"
#include "effects/InputLevel.h"
#include "effects/ParameterUnits.h"

// Start positions are stated in the parameter table only.
struct SurroundParams {
  int inputLevel;  // percent
  int leftLevel;   // percent
  int leftDepth;   // percent
  int leftDelay;   // ms
  int rightLevel;
  int rightDepth;
  int rightDelay;
};

inline constexpr auto kSurroundParameters = Parameters(
    Slider("left-depth", 1026, &SurroundParams::leftDepth, 0, 60, 10, 30, kUnitPercent,
           {"右チャンネルから引く左リアの音の量",
            "share of the left rear signal taken from the right channel"}),
    Slider("left-delay", 1027, &SurroundParams::leftDelay, 0, 100, 10, 40, kUnitMilliseconds,
           {"左リアの音 (左 − 右) の遅れ", "delay of the left rear signal, left minus right"}),
    Slider("left-level", 1025, &SurroundParams::leftLevel, 0, 200, 20, 40, kUnitPercent,
           {"左チャンネルに足す左リアの音の大きさ",
            "level of the left rear signal added to the left channel"}),
    Slider("right-depth", 1029, &SurroundParams::rightDepth, 0, 60, 10, 30, kUnitPercent,
           {"左チャンネルから引く右リアの音の量",
            "share of the right rear signal taken from the left channel"}),
    Slider("right-delay", 1030, &SurroundParams::rightDelay, 0, 100, 10, 80, kUnitMilliseconds,
           {"右リアの音 (右 − 左) の遅れ", "delay of the right rear signal, right minus left"}),
    Slider("right-level", 1028, &SurroundParams::rightLevel, 0, 200, 20, 40, kUnitPercent,
           {"右チャンネルに足す右リアの音の大きさ",
            "level of the right rear signal added to the right channel"}),
    InputLevel(&SurroundParams::inputLevel));

bool RenderSurround(const CWaveBuffer& source, CWaveBuffer& result, const SurroundParams& p,
                    Reporter& reporter);

extern const EffectDescriptor kSurroundEffect;
