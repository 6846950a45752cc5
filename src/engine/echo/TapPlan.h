// A tap's delays in frames and its gains, worked out once from the tap and the rate.
#pragma once

#include <cstdint>

struct TapPlan {
  int64_t inPhaseDelay;
  int64_t backDelay;  // the anti-phase copy, 10 ms later
  double gainL;
  double gainR;
  double gainS;
};

// A tap whose gains are all zero adds trunc(x × 0) = 0 to a sum already stored, which storing
// again leaves as it is in an integer result. A float result holds sums beyond full scale that
// the value read back is limited from, so there such a tap stores the sum limited.
inline bool IsSilent(const TapPlan& plan) {
  return plan.gainL == 0.0 && plan.gainR == 0.0 && plan.gainS == 0.0;
}
