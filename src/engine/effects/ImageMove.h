// 3D sound-image movement: left-right and front-back position over time, from two charts.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/EffectParameters.h"
#include "effects/ParameterUnits.h"

inline constexpr ChartShape kLeftRightChart = {255, -90, 90, 0, true};
inline constexpr ChartShape kFrontBackChart = {255, 0, 180, 180, false};

struct ImageMoveParams {
  std::vector<int32_t> leftRight;  // the left-right chart's points, -90..90
  std::vector<int32_t> frontBack;  // the front-back chart's points, 0..180
};

inline constexpr auto kImageMoveParameters = Parameters(
    Chart("left-right", 1019, &ImageMoveParams::leftRight, kLeftRightChart, kNoUnit,
          {"音の長さ全体にわたる音像の左右の位置: -90 で左、0 で中央、90 で右",
           "the image's left-right position over the sound: -90 left, 0 centre, 90 right"}),
    Chart("front-back", 1020, &ImageMoveParams::frontBack, kFrontBackChart, kNoUnit,
          {"音の長さ全体にわたる音像の前後の位置: 180 で前、0 で後ろ",
           "the image's front-back position over the sound: 180 front, 0 behind"}));

bool RenderImageMove(const CWaveBuffer& source, CWaveBuffer& result, const ImageMoveParams& p,
                     Reporter& reporter);

extern const EffectDescriptor kImageMoveEffect;
