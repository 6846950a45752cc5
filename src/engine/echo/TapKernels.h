// One tap added to the running sums of a tile: the plain loop, which any result can store
// through, and the kernels for the results whose stores touch no memory.
#pragma once

#include <cstdint>

#include "echo/TapPlan.h"
#include "echo/Tile.h"

// Which of a tap's three products can be other than 0: trunc(x × 0) is 0 for every x, so a
// term with a zero gain is left out.
enum TapTerms { kLeftTerm = 1, kRightTerm = 2, kBackTerm = 4 };

inline int TermsOf(const TapPlan& tap) {
  return (tap.gainL != 0.0 ? kLeftTerm : 0) | (tap.gainR != 0.0 ? kRightTerm : 0) |
         (tap.gainS != 0.0 ? kBackTerm : 0);
}

// What one tap adds to a frame's left and right sums.
struct TapAdds {
  int32_t left;
  int32_t right;
};

// The adds of frame j, whose echo input is inPhase[j] and, 10 ms later, back[j].
template <int kTerms, bool kInRange, class In>
ORBELLE_INLINE TapAdds AddsAt(const In* inPhase, const In* back, double gainL, double gainR,
                              double gainS, uint32_t j) {
  const int32_t anti = kTerms & kBackTerm ? Product<kInRange>(back[j], gainS) : 0;
  const int32_t toLeft = kTerms & kLeftTerm ? Product<kInRange>(inPhase[j], gainL) : 0;
  const int32_t toRight = kTerms & kRightTerm ? Product<kInRange>(inPhase[j], gainR) : 0;
  return {toLeft + anti, toRight - anti};
}

// Adds one tap to the first `count` running sums of a tile and answers how many of the sums of
// its first `counted` frames wrapped on the result's scale of kScaleBits bits. inPhase[j] and
// back[j] are the echo input at frame first + j minus the tap's two delays; store(frame,
// channel, sum) answers the sum as the result holds it once stored.
template <int kTerms, bool kInRange, int kScaleBits, class In, class Store>
ORBELLE_INLINE uint32_t AddTap(int32_t* __restrict left, int32_t* __restrict right,
                               const In* __restrict inPhase, const In* __restrict back,
                               const TapPlan& tap, uint32_t first, uint32_t count, uint32_t counted,
                               Store&& store) {
  const double gainL = tap.gainL;
  const double gainR = tap.gainR;
  const double gainS = tap.gainS;
  uint32_t wrapped = 0;
  for (uint32_t j = 0; j < count; ++j) {
    const TapAdds adds = AddsAt<kTerms, kInRange>(inPhase, back, gainL, gainR, gainS, j);
    const int32_t sumL = left[j] + adds.left;
    const int32_t sumR = right[j] + adds.right;
    wrapped +=
        (j < counted) * ((LowBits<kScaleBits>(sumL) != sumL) + (LowBits<kScaleBits>(sumR) != sumR));
    left[j] = store(first + j, 1, sumL);
    right[j] = store(first + j, 2, sumR);
  }
  return wrapped;
}

template <bool kInRange, int kScaleBits = 16, class In, class Store>
ORBELLE_INLINE uint32_t AddTapTerms(int32_t* left, int32_t* right, const In* inPhase,
                                    const In* back, const TapPlan& tap, uint32_t first,
                                    uint32_t count, uint32_t counted, Store&& store) {
  switch (TermsOf(tap)) {
#define ORBELLE_TERMS_CASE(terms)                                                             \
  case terms:                                                                                 \
    return AddTap<terms, kInRange, kScaleBits>(left, right, inPhase, back, tap, first, count, \
                                               counted, store);
    ORBELLE_TERMS_CASE(0)
    ORBELLE_TERMS_CASE(1)
    ORBELLE_TERMS_CASE(2)
    ORBELLE_TERMS_CASE(3)
    ORBELLE_TERMS_CASE(4)
    ORBELLE_TERMS_CASE(5)
    ORBELLE_TERMS_CASE(6)
    ORBELLE_TERMS_CASE(7)
#undef ORBELLE_TERMS_CASE
  }
  return 0;
}

// Adds one tap to a whole tile of sums of a result of rule kLow16, kHigh8 or kLow24, where the
// products fit 32 bits; answers how many of the sums of its first `counted` frames, the
// result's own, wrapped.
uint32_t AddTapToWholeTile(SumRule rule, int32_t* left, int32_t* right, const int32_t* inPhase,
                           const int32_t* back, const TapPlan& tap, uint32_t counted);
