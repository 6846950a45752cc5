// 3D sound-image movement: left-right and front-back position over time, from two charts.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/EffectParameters.h"

inline constexpr ChartShape kLeftRightChart = {255, -90, 90, 0, true};
inline constexpr ChartShape kFrontBackChart = {255, 0, 180, 180, false};

struct ImageMoveParams {
  std::vector<int32_t> leftRight;  // the left-right chart's points, -90..90
  std::vector<int32_t> frontBack;  // the front-back chart's points, 0..180
};

bool RenderImageMove(const CWaveBuffer& source, CWaveBuffer& result, const ImageMoveParams& p,
                     Reporter& reporter);

extern const EffectDescriptor kImageMoveEffect;
