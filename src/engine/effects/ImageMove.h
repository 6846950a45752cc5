// 3D sound-image movement: left-right and front-back position over time, from two charts.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/EffectParameters.h"
#include "effects/ParameterUnits.h"
#include "render/FrameFormula.h"

inline constexpr ChartShape kLeftRightChart = {255, -90, 90, 0, true};
inline constexpr ChartShape kFrontBackChart = {255, 0, 180, 180, false};

struct ImageMoveParams {
  std::vector<int32_t> leftRight;  // the left-right chart's points, -90..90
  std::vector<int32_t> frontBack;  // the front-back chart's points, 0..180
};

inline constexpr auto kImageMoveParameters = Parameters(
    Chart("left-right", &ImageMoveParams::leftRight, kLeftRightChart, kNoUnit,
          {"音の長さ全体にわたる音像の左右の位置: -90 で左、0 で中央、90 で右",
           "the image's left-right position over the sound: -90 left, 0 centre, 90 right"}),
    Chart("front-back", &ImageMoveParams::frontBack, kFrontBackChart, kNoUnit,
          {"音の長さ全体にわたる音像の前後の位置: 180 で前、0 で後ろ",
           "the image's front-back position over the sound: 180 front, 0 behind"}));

// A render's constant: the rear signal's delay, 2.5 ms in frames.
struct ImageMovePlan {
  uint32_t rearDelay;

  static ImageMovePlan From(const ImageMoveParams&, uint32_t rate) { return {rate / 400}; }
};

// The frame formula at one pair of chart points, from the mono mix now and rearDelay before;
// kLeftward is lr < 0, fixed so that the loop holds no choice. The direct level's product is a
// double: on the 24-bit scale it passes the int32 range.
template <bool kLeftward>
struct ImageMoveFrame {
  int32_t lr;
  int32_t fb;
  uint32_t rearDelay;

  static constexpr size_t kReads = 2;
  FrameOffsets<kReads> Offsets() const { return {0, -int64_t{rearDelay}}; }

  // The values truncated stay within 2 × 2^23 in size while the points keep to the charts'
  // ranges.
  bool Blockable() const {
    return lr >= kLeftRightChart.minimum && lr <= kLeftRightChart.maximum &&
           fb >= kFrontBackChart.minimum && fb <= kFrontBackChart.maximum;
  }

  template <class Reads, class Truncate>
  ORBELLE_INLINE void Frame(const Reads& at, Truncate truncate, int32_t& outL,
                            int32_t& outR) const {
    // Both reads first: the block kernel's loop keeps the order written here, and with its
    // loads ahead of the divisions it runs some 10 % faster.
    const int32_t s = at.Mono(0);
    const int32_t before = at.Mono(1);
    int32_t left;
    int32_t right;
    if constexpr (kLeftward) {
      left = s;
      right = truncate((s / 90.0) * (lr + 90));
    } else {
      left = truncate((s / 90.0) * (90 - lr));
      right = s;
    }
    left = truncate((static_cast<double>(left) * (fb + 180)) / 360.0);
    right = truncate((static_cast<double>(right) * (fb + 180)) / 360.0);
    const int32_t rear = truncate(before * ((180 - fb) / 180.0));
    outL = left + rear;
    outR = right - rear;
  }
};

bool RenderImageMove(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                     const ImageMoveParams& p, Reporter& reporter);

extern const EffectDescriptor kImageMoveEffect;
