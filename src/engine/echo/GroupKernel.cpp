// The group kernel, compiled for every kernel set: a group's sums added tap after tap in
// vector registers, checked for a sum that left the result's range once at the end.
#include "echo/GroupKernel.h"

#include <algorithm>
#include <cstring>

#include "render/VectorKernel.h"

namespace {

// What a result keeps of a sum between two taps is its low 16 bits (16-bit),
// those without their low byte (8-bit), its low 24 bits (24- and 32-bit) or the sum limited to
// full scale (float). Inside the range of the result's scale each of these keeps the sum as it
// is (an 8-bit result drops the low byte, which the group applies after every tap). Held half
// the range above their value, the sums of a group that never leaves the range keep their bits
// above it at 0, which one OR a sum checks; a group where any sum leaves it, counted or not, is
// added again from its starting sums, each sum kept as the result keeps it, wraps and all.
// Since every sum before the first that leaves the range lies inside it and no tap adds 2^30 or
// more, that first one never passes 32 bits unseen.
//
// A group is as many frames as a set's registers hold doubles twice over: sixteen with AVX-512,
// eight with the others, whose vectors of sixteen the compiler would take apart lane by lane.
// The lanes never cross a call: every function that takes or returns them is inlined.
template <uint32_t kFrames>
struct GroupWidth;
template <>
struct GroupWidth<8> {
  static constexpr uint32_t kFrames = 8;
  using Lanes = uint32_t __attribute__((vector_size(32)));
  using SignedLanes = int32_t __attribute__((vector_size(32)));
  using DoubleLanes = double __attribute__((vector_size(64)));
};
template <>
struct GroupWidth<16> {
  static constexpr uint32_t kFrames = 16;
  using Lanes = uint32_t __attribute__((vector_size(64)));
  using SignedLanes = int32_t __attribute__((vector_size(64)));
  using DoubleLanes = double __attribute__((vector_size(128)));
};
template <KernelSet kSet>
using GroupWidthOf = GroupWidth<kSet == KernelSet::kAvx512 ? 16 : 8>;
static_assert(kTile % 16 == 0);
static_assert(kTileSumsStep % GroupWidthOf<KernelSet::kAvx512>::kFrames == 0 &&
              kTileSumsStep % GroupWidthOf<KernelSet::kBaseline>::kFrames == 0);

template <class W>
ORBELLE_INLINE typename W::Lanes LoadLanes(const int32_t* from) {
  typename W::Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

template <class Lanes>
ORBELLE_INLINE void StoreLanes(int32_t* to, Lanes lanes) {
  std::memcpy(to, &lanes, sizeof lanes);
}

// trunc(x × gain) in every lane, as Product<true> forms it.
template <class W>
ORBELLE_INLINE typename W::Lanes ProductLanes(const double* x, double gain) {
  typename W::DoubleLanes lanes;
  std::memcpy(&lanes, x, sizeof lanes);
  return typename W::Lanes(__builtin_convertvector(lanes * gain, typename W::SignedLanes));
}

// What the result keeps of sums inside its range: all of them but an 8-bit result's low byte.
template <SumRule kRule, class Lanes>
ORBELLE_INLINE Lanes StoredLanes(Lanes sum) {
  if constexpr (kRule == SumRule::kHigh8) {
    return sum & ~uint32_t{0xFF};
  } else {
    return sum;
  }
}

// What the result keeps of any sums, as its Stored answers.
template <SumRule kRule, class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE Lanes KeptLanes(Lanes sum) {
  using SignedLanes = typename W::SignedLanes;
  if constexpr (kRule == SumRule::kLimited) {
    const SignedLanes value = SignedLanes(sum);
    const SignedLanes low = value < -kWideFullScale ? SignedLanes{} - kWideFullScale : value;
    return Lanes(low > kWideFullScale - 1 ? SignedLanes{} + (kWideFullScale - 1) : low);
  } else {
    return KeptBits<kRule, SignedLanes>(sum);
  }
}

// What a tap adds to a group's left and right sums.
template <class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE void TapLanes(const GroupTap& tap, const double* input, Lanes& toLeft,
                             Lanes& toRight) {
  const double* inPhase = input + tap.inPhaseAt;
  const double* back = input + tap.backAt;
  switch (tap.shape) {
    case TapShape::kLeftAndBack: {
      const Lanes anti = ProductLanes<W>(back, tap.plan.gainS);
      toLeft = ProductLanes<W>(inPhase, tap.plan.gainL) + anti;
      toRight = -anti;
      return;
    }
    case TapShape::kRightAndBack: {
      const Lanes anti = ProductLanes<W>(back, tap.plan.gainS);
      toLeft = anti;
      toRight = ProductLanes<W>(inPhase, tap.plan.gainR) - anti;
      return;
    }
    case TapShape::kBothSame:
      toLeft = ProductLanes<W>(inPhase, tap.plan.gainL);
      toRight = toLeft;
      return;
    case TapShape::kNone:
      toLeft = Lanes{};
      toRight = Lanes{};
      return;
    case TapShape::kAll:
      break;
  }
  const Lanes anti = ProductLanes<W>(back, tap.plan.gainS);
  toLeft = ProductLanes<W>(inPhase, tap.plan.gainL) + anti;
  toRight = ProductLanes<W>(inPhase, tap.plan.gainR) - anti;
}

// A group's sums from the tile, held kOffset above their value: a float result's tile may hold
// sums beyond full scale, which the next tap reads limited.
template <SumRule kRule, class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE Lanes StartingLanes(const int32_t* sums) {
  const Lanes held = LoadLanes<W>(sums);
  return (kRule == SumRule::kLimited ? KeptLanes<kRule, W>(held) : held) + kOffset<kRule>;
}

// Adds every tap to one group's sums, each held kOffset above its value; answers the OR of
// the sums after every tap.
template <SumRule kRule, class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE Lanes AddTapsToGroup(Lanes& left, Lanes& right, const double* input,
                                    const GroupTap* taps, size_t count) {
  Lanes seen{};
  for (size_t t = 0; t < count; ++t) {
    Lanes toLeft;
    Lanes toRight;
    TapLanes<W>(taps[t], input, toLeft, toRight);
    left = StoredLanes<kRule>(left + toLeft);
    right = StoredLanes<kRule>(right + toRight);
    seen |= left | right;
  }
  return seen;
}

// One tap's sums from the sums the tile holds: a float result's are limited first. A lane of
// wraps counts 1 where a sum leaves the range and the lane is counted.
template <SumRule kRule, class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE Lanes AddWrapping(Lanes held, Lanes add, Lanes counted, Lanes& wraps) {
  const Lanes sum = (kRule == SumRule::kLimited ? KeptLanes<kRule, W>(held) : held) + add;
  wraps += Lanes((sum + kOffset<kRule>) >> kRangeBits<kRule> != 0) & counted;
  return kRule == SumRule::kLimited ? sum : KeptLanes<kRule, W>(sum);
}

// The same taps one after the other from a group's own sums, every sum kept as the result
// keeps it, wraps and all; answers how many of the sums of the counted frames wrapped.
template <SumRule kRule, class W>
ORBELLE_INLINE uint32_t AddTapsWrapping(int32_t* left, int32_t* right, const double* input,
                                        const GroupTap* taps, size_t count, uint32_t counted) {
  using Lanes = typename W::Lanes;
  Lanes lane;
  for (uint32_t k = 0; k < W::kFrames; ++k) lane[k] = k;
  const Lanes inResult = Lanes(lane < counted) & 1;
  Lanes sumL = LoadLanes<W>(left);
  Lanes sumR = LoadLanes<W>(right);
  Lanes wraps{};
  for (size_t t = 0; t < count; ++t) {
    Lanes toLeft;
    Lanes toRight;
    TapLanes<W>(taps[t], input, toLeft, toRight);
    sumL = AddWrapping<kRule, W>(sumL, toLeft, inResult, wraps);
    sumR = AddWrapping<kRule, W>(sumR, toRight, inResult, wraps);
  }
  StoreLanes(left, sumL);
  StoreLanes(right, sumR);
  uint32_t wrapped = 0;
  for (uint32_t k = 0; k < W::kFrames; ++k) wrapped += wraps[k];
  return wrapped;
}

// Taps a pass over a tile adds together: their inputs and the tile's sums are as many streams
// as the processor's prefetchers follow.
constexpr size_t kTapsAPass = 8;

// The taps of a tile whose echo input starts at input, over the sums TileSumsAdded(counted)
// names, of which the first `counted` are the result's frames; answers how many of those
// sums wrapped.
template <SumRule kRule, class W>
ORBELLE_INLINE uint32_t AddTapsToTile(int32_t* left, int32_t* right, const double* input,
                                      const GroupTap* taps, size_t count, uint32_t counted) {
  using Lanes = typename W::Lanes;
  constexpr uint32_t kGroupFrames = W::kFrames;
  uint32_t wrapped = 0;
  for (size_t first = 0; first < count; first += kTapsAPass) {
    const GroupTap* pass = taps + first;
    const size_t inPass = std::min(kTapsAPass, count - first);
    for (uint32_t g = 0; g < TileSumsAdded(counted); g += kGroupFrames) {
      Lanes sumL = StartingLanes<kRule, W>(left + g);
      Lanes sumR = StartingLanes<kRule, W>(right + g);
      const Lanes seen = AddTapsToGroup<kRule, W>(sumL, sumR, input + g, pass, inPass);
      uint32_t outside = 0;
      for (uint32_t k = 0; k < kGroupFrames; ++k) outside |= seen[k];
      if (outside >> kRangeBits<kRule> == 0) [[likely]] {
        StoreLanes(left + g, sumL - kOffset<kRule>);
        StoreLanes(right + g, sumR - kOffset<kRule>);
        continue;
      }
      const uint32_t inGroup = counted > g ? std::min(counted - g, kGroupFrames) : 0;
      wrapped += AddTapsWrapping<kRule, W>(left + g, right + g, input + g, pass, inPass, inGroup);
    }
  }
  return wrapped;
}

ORBELLE_KERNEL_PER_SET(uint32_t, AddTaps,
                       (SumRule rule, int32_t* left, int32_t* right, const double* input,
                        const GroupTap* taps, size_t count, uint32_t counted),
                       (rule, left, right, input, taps, count, counted)) {
  using W = GroupWidthOf<kSet>;
  switch (rule) {
    case SumRule::kLow16:
      return AddTapsToTile<SumRule::kLow16, W>(left, right, input, taps, count, counted);
    case SumRule::kHigh8:
      return AddTapsToTile<SumRule::kHigh8, W>(left, right, input, taps, count, counted);
    case SumRule::kLow24:
      return AddTapsToTile<SumRule::kLow24, W>(left, right, input, taps, count, counted);
    case SumRule::kLimited:
      break;
  }
  return AddTapsToTile<SumRule::kLimited, W>(left, right, input, taps, count, counted);
}

}  // namespace

uint32_t AddTapsTogether(SumRule rule, int32_t* left, int32_t* right, const double* input,
                         const GroupTap* taps, size_t count, uint32_t counted) {
  return AddTaps(rule, left, right, input, taps, count, counted);
}
