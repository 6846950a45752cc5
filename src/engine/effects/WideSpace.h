// Wide space: the signal 10 ms early on the left and 10 ms late on the right, with cross-feed.
#pragma once

#include <cmath>

#include "effects/EffectParameters.h"
#include "effects/ParameterUnits.h"
#include "render/FrameFormula.h"

// Start positions are stated in the parameter table only.
struct WideSpaceParams {
  int leftWide;   // cross-feed into the right output
  int rightWide;  // cross-feed into the left output
};

inline constexpr auto kWideSpaceParameters =
    Parameters(Slider("left-wide", &WideSpaceParams::leftWide, 0, 60, 10, 30, kNoUnit,
                      {"右チャンネルに混ぜる早い方の音の量: 30 で混ぜず、60 に近づくほど足し、0 "
                       "に近づくほど引きます (最大 4 分の 1)",
                       "share of the early signal in the right channel: 30 none, toward 60 added, "
                       "toward 0 taken away, up to a quarter"}),
               Slider("right-wide", &WideSpaceParams::rightWide, 0, 60, 10, 30, kNoUnit,
                      {"左チャンネルに混ぜる遅い方の音の量: 30 で混ぜず、0 に近づくほど足し、60 "
                       "に近づくほど引きます (最大 4 分の 1)",
                       "share of the late signal in the left channel: 30 none, toward 0 added, "
                       "toward 60 taken away, up to a quarter"}));

// A render's constants, from the parameters and the rate, and its frame formula: the mono mix
// shift ahead and the mono mix shift behind. As a formula the plan reads them wholeShift ahead and
// behind, which are the frames themselves where the shift is whole.
struct WideSpacePlan {
  double shift;  // 10 ms in frames
  double kR;     // the share of the late signal taken from the left
  double kL;     // the share of the early signal taken from the right
  uint32_t wholeShift;

  static WideSpacePlan From(const WideSpaceParams& p, uint32_t rate) {
    const double shift = rate / 100.0;
    return {shift, (p.rightWide - 30) / 120.0, (30 - p.leftWide) / 120.0,
            static_cast<uint32_t>(shift)};
  }

  template <class Truncate>
  ORBELLE_INLINE void Widen(int32_t ahead, int32_t behind, Truncate truncate, int32_t& left,
                            int32_t& right) const {
    left = ahead - truncate(behind * kR);
    right = behind - truncate(ahead * kL);
  }

  static constexpr size_t kReads = 2;
  FrameOffsets<kReads> Offsets() const { return {int64_t{wholeShift}, -int64_t{wholeShift}}; }
  bool Blockable() const { return std::abs(kR) <= 1 && std::abs(kL) <= 1; }

  template <class Reads, class Truncate>
  ORBELLE_INLINE void Frame(const Reads& at, Truncate truncate, int32_t& left,
                            int32_t& right) const {
    Widen(at.Mono(0), at.Mono(1), truncate, left, right);
  }
};

bool RenderWideSpace(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                     const WideSpaceParams& p, Reporter& reporter);

extern const EffectDescriptor kWideSpaceEffect;
