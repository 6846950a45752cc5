// Sound-image rotation: the image circles the listener from a start angle at a set speed.
#pragma once

#include "effects/EffectParameters.h"
#include "effects/ParameterUnits.h"
#include "effects/RotationGains.h"
#include "render/FrameAccess.h"

// Start positions are stated in the parameter table only.
struct ImageRotateParams {
  Side direction;
  int startAngle;  // degrees -180..180
  int speed;       // 10..100
};

inline constexpr auto kImageRotateParameters = Parameters(
    RadioPair(
        "direction", &ImageRotateParams::direction,
        {"音像の回る向き: left は正面から左へ、right は正面から右へ",
         "the way the image turns: left from ahead to the left, right from ahead to the right"}),
    Slider("speed", &ImageRotateParams::speed, 10, 100, 10, 50, kNoUnit,
           {"回転の速さ: 4 分の 1 周に 10 ÷ 速度 秒かかります",
            "rotation speed: a quarter turn takes 10 / speed seconds"}),
    Slider("start-angle", &ImageRotateParams::startAngle, -180, 180, 45, 0, kUnitDegrees,
           {"回り始める位置: 0 で正面、-90 で左、90 で右、180 で真後ろ",
            "where the image starts: 0 ahead, -90 left, 90 right, 180 behind"}));

// A render's constants, from the parameters and the rate: the gains' step a frame and the chain
// at frame 0, the gain that moves first chosen by comparing the gains the start angle gives.
struct ImageRotatePlan {
  double step;
  RotationState start;

  static ImageRotatePlan From(const ImageRotateParams& p, uint32_t rate);

  // A gain moves at most one step past 1 in size before it turns or wraps, which keeps the
  // values truncated within 2 × 2^24 in size.
  bool Blockable() const { return step >= 0.0 && step <= 1.0; }
};

// The frame formula: the mono mix at each side's gain.
template <class Truncate>
ORBELLE_INLINE void RotateFrame(int32_t mono, double gainL, double gainR, Truncate truncate,
                                int32_t& left, int32_t& right) {
  left = truncate(mono * gainL);
  right = truncate(mono * gainR);
}

// A result that is a window renders its frames only, with the gains the frames before it
// left (carried in context.stream from the window before, where there is one).
bool RenderImageRotate(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                       const ImageRotateParams& p, RenderContext& context);

extern const EffectDescriptor kImageRotateEffect;
