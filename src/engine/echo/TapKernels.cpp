// The tap kernels of the integer results that store without touching memory, each compiled
// for every kernel set.
#include "echo/TapKernels.h"

#include "render/VectorKernel.h"

namespace {

// A whole tile of the result's own frames, the common case, counts without a test a frame.
template <int kScaleBits = 16, class Store>
ORBELLE_INLINE uint32_t AddTapToTile(int32_t* left, int32_t* right, const int32_t* inPhase,
                                     const int32_t* back, const TapPlan& tap, uint32_t counted,
                                     Store&& store) {
  if (counted == kTile) {
    return AddTapTerms<true, kScaleBits>(left, right, inPhase, back, tap, 0, kTile, kTile, store);
  }
  return AddTapTerms<true, kScaleBits>(left, right, inPhase, back, tap, 0, kTile, counted, store);
}

// The tap kernels of the two packed widths, over whole tiles whose first `counted` frames are
// the result's.
ORBELLE_KERNEL(uint32_t, AddTap16,
               (int32_t * left, int32_t* right, const int32_t* inPhase, const int32_t* back,
                const TapPlan& tap, uint32_t counted),
               (left, right, inPhase, back, tap, counted)) {
  return AddTapToTile(left, right, inPhase, back, tap, counted, [](uint32_t, int, int32_t sum) {
    return PackedStereoResult<16>::Stored(0, 0, sum);
  });
}

ORBELLE_KERNEL(uint32_t, AddTap8,
               (int32_t * left, int32_t* right, const int32_t* inPhase, const int32_t* back,
                const TapPlan& tap, uint32_t counted),
               (left, right, inPhase, back, tap, counted)) {
  return AddTapToTile(left, right, inPhase, back, tap, counted, [](uint32_t, int, int32_t sum) {
    return PackedStereoResult<8>::Stored(0, 0, sum);
  });
}

// The same for the 24- and 32-bit results, which both keep the low 24 bits of a sum.
ORBELLE_KERNEL(uint32_t, AddTap24,
               (int32_t * left, int32_t* right, const int32_t* inPhase, const int32_t* back,
                const TapPlan& tap, uint32_t counted),
               (left, right, inPhase, back, tap, counted)) {
  return AddTapToTile<24>(left, right, inPhase, back, tap, counted,
                          [](uint32_t, int, int32_t sum) { return Int24Codec::Kept(sum); });
}

}  // namespace

uint32_t AddTapToWholeTile(SumRule rule, int32_t* left, int32_t* right, const int32_t* inPhase,
                           const int32_t* back, const TapPlan& tap, uint32_t counted) {
  switch (rule) {
    case SumRule::kLow16:
      return AddTap16(left, right, inPhase, back, tap, counted);
    case SumRule::kHigh8:
      return AddTap8(left, right, inPhase, back, tap, counted);
    case SumRule::kLow24:
    case SumRule::kLimited:
      break;
  }
  return AddTap24(left, right, inPhase, back, tap, counted);
}
