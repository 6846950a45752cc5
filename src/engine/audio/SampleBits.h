// What a slot narrower than 32 bits keeps of a value: its low bits, sign-extended. One rule for
// the codecs, the result writers and the echo kernels, on words and on vectors of words alike.
#pragma once

#include <cstdint>

// The low kBits bits of each 32-bit word, sign-extended. Put as shifts of whole words, the
// vectorized kernels keep to 32-bit lanes instead of packing narrower ones.
template <int kBits, class Signed, class Unsigned>
[[gnu::always_inline]] inline Signed SignExtendedLowBits(Unsigned words) {
  static_assert(kBits > 0 && kBits < 32 && sizeof(Signed) == sizeof(Unsigned));
  constexpr int kDropped = 32 - kBits;
  return __builtin_bit_cast(Signed, words << kDropped) >> kDropped;
}

template <int kBits>
[[gnu::always_inline]] inline int32_t LowBits(int32_t value) {
  return SignExtendedLowBits<kBits, int32_t>(static_cast<uint32_t>(value));
}
