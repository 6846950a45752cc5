// Conversion of a double to a 32- or 64-bit integer, truncating toward zero, defined for every
// input.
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

// The same in 64 bits, INT64_MIN outside their range: a position in a wave of up to 2^32 frames.
inline int64_t TruncateToInt64(double value) {
#if defined(__SSE2__) && defined(__x86_64__)
  return _mm_cvttsd_si64(_mm_set_sd(value));
#else
  if (value > -9223372036854775808.0 && value < 9223372036854775808.0) {
    return static_cast<int64_t>(value);
  }
  return INT64_MIN;
#endif
}
