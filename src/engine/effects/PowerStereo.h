// Power-up stereo: each channel minus a share of the other (stereo sources only).
#pragma once

#include <cmath>

#include "effects/EffectParameters.h"
#include "effects/ParameterUnits.h"
#include "render/FrameFormula.h"

// Start positions are stated in the parameter table only.
struct PowerStereoParams {
  int volume;  // 0..60
};

inline constexpr auto kPowerStereoParameters =
    Parameters(Slider("volume", &PowerStereoParams::volume, 0, 60, 10, 30, kNoUnit,
                      {"各チャンネルから引く反対側の音の量: 位置 ÷ 120 (60 で半分)",
                       "share of each channel taken from the other: position / 120, half at 60"}));

// A render's constant and its frame formula.
struct PowerStereoPlan {
  double k;  // the share of each side taken from the other

  static PowerStereoPlan From(const PowerStereoParams& p) { return {p.volume / 120.0}; }

  static constexpr size_t kReads = 1;
  FrameOffsets<kReads> Offsets() const { return {0}; }
  bool Blockable() const { return std::fabs(k) <= 1; }

  template <class Reads, class Truncate>
  ORBELLE_INLINE void Frame(const Reads& at, Truncate truncate, int32_t& outL,
                            int32_t& outR) const {
    const int32_t left = at.Sample(0, 1);
    const int32_t right = at.Sample(0, 2);
    outL = left - truncate(right * k);
    outR = right - truncate(left * k);
  }
};

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                       const PowerStereoParams& p, Reporter& reporter);

extern const EffectDescriptor kPowerStereoEffect;
