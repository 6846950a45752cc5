// What a parameter row's positions count, in both languages. The English is also what the
// desktop's slider tooltips read.
#pragma once

#include "effects/EffectParameters.h"

inline constexpr Wording kNoUnit = {};
inline constexpr Wording kUnitMilliseconds = {"ミリ秒", "ms"};
inline constexpr Wording kUnitPercent = {"%", "%"};
inline constexpr Wording kUnitDegrees = {"度", "degrees"};
inline constexpr Wording kUnitFrames = {"フレーム", "frames"};
inline constexpr Wording kUnitTenMillisecondSteps = {"1 目盛り 10 ミリ秒", "10 ms per step"};
