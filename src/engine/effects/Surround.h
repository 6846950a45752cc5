// Surround: delayed difference signals as left and right rear channels (stereo sources only).
#pragma once

#include "effects/EffectParameters.h"
#include "effects/InputLevel.h"
#include "effects/ParameterUnits.h"
#include "render/FrameFormula.h"

// Start positions are stated in the parameter table only.
struct SurroundParams {
  int inputLevel;  // percent
  int leftLevel;   // percent
  // Taken from the right output, though it belongs to the left rear signal: where that signal is
  // 1000, a left level of 40 adds 400 on the left and a left depth of 30 takes 300 off the right.
  int leftDepth;   // percent
  // Turned into whole frames, rounded down: 40 ms at 44100 Hz is 1764 frames, 1 ms at 22050 Hz is
  // 22.
  int leftDelay;   // ms
  int rightLevel;
  int rightDepth;
  int rightDelay;
};

inline constexpr auto kSurroundParameters = Parameters(
    Slider("left-depth", &SurroundParams::leftDepth, 0, 60, 10, 30, kUnitPercent,
           {"右チャンネルから引く左リアの音の量",
            "share of the left rear signal taken from the right channel"}),
    Slider("left-delay", &SurroundParams::leftDelay, 0, 100, 10, 40, kUnitMilliseconds,
           {"左リアの音 (左 − 右) の遅れ", "delay of the left rear signal, left minus right"}),
    Slider("left-level", &SurroundParams::leftLevel, 0, 200, 20, 40, kUnitPercent,
           {"左チャンネルに足す左リアの音の大きさ",
            "level of the left rear signal added to the left channel"}),
    Slider("right-depth", &SurroundParams::rightDepth, 0, 60, 10, 30, kUnitPercent,
           {"左チャンネルから引く右リアの音の量",
            "share of the right rear signal taken from the left channel"}),
    Slider("right-delay", &SurroundParams::rightDelay, 0, 100, 10, 80, kUnitMilliseconds,
           {"右リアの音 (右 − 左) の遅れ", "delay of the right rear signal, right minus left"}),
    Slider("right-level", &SurroundParams::rightLevel, 0, 200, 20, 40, kUnitPercent,
           {"右チャンネルに足す右リアの音の大きさ",
            "level of the right rear signal added to the right channel"}),
    InputLevel(&SurroundParams::inputLevel));

// A render's constants, from the parameters and the rate, and its frame formula: the dry pair,
// the pair delayLeft before and the pair delayRight before.
struct SurroundPlan {
  double a, gainL, gainR, depthL, depthR;  // the levels and depths as factors
  uint32_t delayLeft, delayRight;          // frames

  static SurroundPlan From(const SurroundParams& p, uint32_t rate) {
    return {p.inputLevel / 100.0,
            p.leftLevel / 100.0,
            p.rightLevel / 100.0,
            p.leftDepth / 100.0,
            p.rightDepth / 100.0,
            static_cast<uint32_t>(p.leftDelay) * rate / 1000,
            static_cast<uint32_t>(p.rightDelay) * rate / 1000};
  }

  static constexpr size_t kReads = 3;
  FrameOffsets<kReads> Offsets() const { return {0, -int64_t{delayLeft}, -int64_t{delayRight}}; }

  // The values truncated stay within 2 × (2^24 − 1) × 2 in size on the 24-bit scale.
  bool Blockable() const {
    for (double factor : {a, gainL, gainR, depthL, depthR}) {
      if (!(factor >= -2 && factor <= 2)) return false;
    }
    return true;
  }

  template <class Reads, class Truncate>
  ORBELLE_INLINE void Frame(const Reads& at, Truncate truncate, int32_t& outL,
                            int32_t& outR) const {
    const int32_t dryL = truncate(at.Sample(0, 1) * a);
    const int32_t dryR = truncate(at.Sample(0, 2) * a);
    const int32_t x = truncate((at.Sample(1, 1) - at.Sample(1, 2)) * a);
    const int32_t y = truncate((at.Sample(2, 2) - at.Sample(2, 1)) * a);
    outL = dryL + truncate(x * gainL) - truncate(y * depthR);
    outR = dryR + truncate(y * gainR) - truncate(x * depthL);
  }
};

bool RenderSurround(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                    const SurroundParams& p, Reporter& reporter);

extern const EffectDescriptor kSurroundEffect;
