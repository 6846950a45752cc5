// A tile of the echo's running sums: how long it is, how a product enters it and what a result
// keeps of a sum between two taps, which every part of the echo engine follows.
#pragma once

#include <cstdint>
#include <optional>
#include <type_traits>

#include "audio/SampleBits.h"
#include "audio/Truncate.h"
#include "render/PackedBlock.h"

// Frames a tile of running sums holds; every tile is computed whole, so its loops have a fixed
// length, and only its frames inside the result are written back.
inline constexpr uint32_t kTile = 1024;
static_assert(WrapRecord::kBlockFrames % kTile == 0);

// trunc(x × gain): a plain conversion where the product is known to fit 32 bits.
// x is a sample or an echo input, as int32_t or as the double that holds it exactly.
template <bool kInRange, class In>
ORBELLE_INLINE int32_t Product(In x, double gain) {
  if constexpr (kInRange) {
    return static_cast<int32_t>(x * gain);
  } else {
    return TruncateToInt32(x * gain);
  }
}

// Scaled samples stay within full scale × |a|, inside 32 bits up to this gain (65535 on the
// 16-bit scale).
inline double LargestPlainInputGain(int32_t fullScale) { return 2147483648.0 / fullScale - 1; }

// What a result keeps of a running sum between two taps. A float result holds the last sum
// itself, beyond full scale too, and the next tap adds to it limited: its tile holds that sum.
enum class SumRule { kLow16, kHigh8, kLow24, kLimited };

template <SumRule kRule>
inline constexpr int kRangeBits = kRule == SumRule::kLow16 || kRule == SumRule::kHigh8 ? 16 : 24;

template <SumRule kRule>
inline constexpr uint32_t kOffset = uint32_t{1} << (kRangeBits<kRule> - 1);

// What a result of layout keeps of a sum; a source's layout gives its result's.
constexpr SumRule RuleOfLayout(PackedLayout layout) {
  if (layout.isFloat) return SumRule::kLimited;
  if (layout.bits > 16) return SumRule::kLow24;
  return layout.bits == 8 ? SumRule::kHigh8 : SumRule::kLow16;
}

// The layout of a result the block kernels write; none for any other.
template <class Result>
constexpr std::optional<PackedLayout> ResultLayoutOf() {
  if constexpr (std::is_same_v<Result, PackedStereoResult<16>>) return PackedLayout{16, 2};
  if constexpr (std::is_same_v<Result, PackedStereoResult<8>>) return PackedLayout{8, 2};
  if constexpr (std::is_same_v<Result, WideStereoResult<Int24Codec>>) {
    return LayoutOfCodec<Int24Codec>(2);
  }
  if constexpr (std::is_same_v<Result, WideStereoResult<Int32Codec>>) {
    return LayoutOfCodec<Int32Codec>(2);
  }
  if constexpr (std::is_same_v<Result, WideStereoResult<Float32Codec>>) {
    return LayoutOfCodec<Float32Codec>(2);
  }
  return std::nullopt;
}

template <class Result>
constexpr std::optional<SumRule> SumRuleOf() {
  if constexpr (constexpr std::optional<PackedLayout> layout = ResultLayoutOf<Result>()) {
    return RuleOfLayout(*layout);
  }
  return std::nullopt;
}

// What an integer result keeps of sums, on words or on vectors of words: the bits of its
// range, and of those an 8-bit result drops the low byte.
template <SumRule kRule, class Signed, class Unsigned>
ORBELLE_INLINE Unsigned KeptBits(Unsigned sums) {
  static_assert(kRule != SumRule::kLimited);
  const auto low =
      __builtin_bit_cast(Unsigned, SignExtendedLowBits<kRangeBits<kRule>, Signed>(sums));
  return kRule == SumRule::kHigh8 ? low & ~uint32_t{0xFF} : low;
}

// What the tile holds once a value is stored: what the result keeps of it, or for a float
// result the value itself.
template <SumRule kRule>
ORBELLE_INLINE int32_t Held(int32_t value) {
  if constexpr (kRule == SumRule::kLimited) {
    return value;
  } else {
    return static_cast<int32_t>(KeptBits<kRule, int32_t>(static_cast<uint32_t>(value)));
  }
}
