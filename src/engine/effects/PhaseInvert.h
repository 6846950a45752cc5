// One-side phase inversion: one channel negated.
#pragma once

#include "effects/EffectParameters.h"
#include "render/FrameFormula.h"

// Start positions are stated in the parameter table only.
struct PhaseInvertParams {
  Side invertedSide;
};

inline constexpr auto kPhaseInvertParameters =
    Parameters(RadioPair("side", &PhaseInvertParams::invertedSide,
                         {"位相を反転するチャンネル", "the channel whose phase is inverted"}));

// The frame formula, its side fixed so that the loop holds no choice. A mono source answers its
// one channel for both sides.
template <bool kInvertLeft>
struct PhaseInvertFrame {
  static constexpr size_t kReads = 1;
  FrameOffsets<kReads> Offsets() const { return {0}; }
  bool Blockable() const { return true; }

  template <class Reads, class Truncate>
  ORBELLE_INLINE void Frame(const Reads& at, Truncate, int32_t& outL, int32_t& outR) const {
    outL = kInvertLeft ? -at.Sample(0, 1) : at.Sample(0, 1);
    outR = kInvertLeft ? at.Sample(0, 2) : -at.Sample(0, 2);
  }
};

bool RenderPhaseInvert(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                       const PhaseInvertParams& p, Reporter& reporter);

extern const EffectDescriptor kPhaseInvertEffect;
