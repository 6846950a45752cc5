// Conversion of a double to a 32-bit integer, truncating toward zero, defined for every input.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Values outside the int32 range (and NaN) give INT32_MIN, the value x86 itself gives for
// them, so a position far outside a wave reads as outside it instead of being undefined.
// On x86 the conversion instruction answers exactly that, without the two tests.
inline int32_t TruncateToInt32(double value) {
#if defined(__SSE2__)
  return _mm_cvttsd_si32(_mm_set_sd(value));
#else
  if (value > -2147483649.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  return INT32_MIN;
#endif
}
