// The tap kernels of the integer results that store without touching memory, each compiled
// for every kernel set.
#include "echo/TapKernels.h"

#include "render/VectorKernel.h"

namespace {

// A whole tile of the result's own frames, the common case, counts without a test a frame.
template <SumRule kRule>
ORBELLE_INLINE uint32_t AddTapToTile(int32_t* left, int32_t* right, const int32_t* inPhase,
                                     const int32_t* back, const TapPlan& tap, uint32_t counted) {
  constexpr int kScaleBits = kRangeBits<kRule>;
  const auto store = [](uint32_t, int, int32_t sum) { return Held<kRule>(sum); };
  if (counted == kTile) {
    return AddTapTerms<true, kScaleBits>(left, right, inPhase, back, tap, 0, kTile, kTile, store);
  }
  return AddTapTerms<true, kScaleBits>(left, right, inPhase, back, tap, 0, kTile, counted, store);
}

// A loop of its own for each rule: the 24- and 32-bit results both keep the low 24 bits.
ORBELLE_KERNEL(uint32_t, AddTapKernel,
               (SumRule rule, int32_t* left, int32_t* right, const int32_t* inPhase,
                const int32_t* back, const TapPlan& tap, uint32_t counted),
               (rule, left, right, inPhase, back, tap, counted)) {
  switch (rule) {
    case SumRule::kLow16:
      return AddTapToTile<SumRule::kLow16>(left, right, inPhase, back, tap, counted);
    case SumRule::kHigh8:
      return AddTapToTile<SumRule::kHigh8>(left, right, inPhase, back, tap, counted);
    case SumRule::kLow24:
    case SumRule::kLimited:
      break;
  }
  return AddTapToTile<SumRule::kLow24>(left, right, inPhase, back, tap, counted);
}

}  // namespace

uint32_t AddTapToWholeTile(SumRule rule, int32_t* left, int32_t* right, const int32_t* inPhase,
                           const int32_t* back, const TapPlan& tap, uint32_t counted) {
  return AddTapKernel(rule, left, right, inPhase, back, tap, counted);
}
