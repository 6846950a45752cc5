// How each sample layout is read into the common integer scale and stored from it: one
// definition for GetSample and PutSample and for the render steps' direct accessors alike.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/SampleBits.h"
#include "audio/WaveLayout.h"
#include "audio/WrapRecord.h"

// Full scale of the common scale of waves wider than 16 bits.
inline constexpr int32_t kWideFullScale = 8'388'608;

namespace sample_codec_detail {

template <class T>
[[gnu::always_inline]] inline T LoadAt(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// A store that keeps the alias set of T at any alignment: a store of a character type may
// alias any variable of the render loop and would have the compiler reload them all after it.
template <class T>
[[gnu::always_inline]] inline void StoreAt(uint8_t* at, T value) {
  struct [[gnu::packed]] Slot {
    T value;
  };
  reinterpret_cast<Slot*>(at)->value = value;
}

// x × 2^23 is exact for every float and double that does not overflow, so only the
// truncation rounds.
// Limited before the conversion and without branches, so that the block kernels vectorize it.
[[gnu::always_inline]] inline int32_t FromFloat(double x) {
  const double scaled = x * kWideFullScale;
  double limited = std::isnan(scaled) ? 0.0 : scaled;
  limited = limited < -kWideFullScale ? -kWideFullScale : limited;
  limited = limited > kWideFullScale - 1 ? kWideFullScale - 1 : limited;
  return static_cast<int32_t>(limited);
}

}  // namespace sample_codec_detail

// Unsigned 8-bit, 128 as silence, on the 16-bit scale: its high byte is kept.
struct Int8Codec {
  static constexpr int kBytes = 1;
  static constexpr SampleKind kKind = SampleKind::kInteger;
  static constexpr int32_t kFullScale = 32768;
  static int32_t Read(const uint8_t* at) { return static_cast<int32_t>(at[0]) * 256 - 32768; }
  static void Write(uint8_t* at, int32_t value) { at[0] = Code(value); }
  // Both samples of a stereo frame in one store of a 16-bit word.
  static void WriteStereo(uint8_t* at, int32_t left, int32_t right) {
    sample_codec_detail::StoreAt(at, static_cast<uint16_t>(Code(left) | Code(right) << 8));
  }
  static bool Wraps(int32_t value) { return WrapsOnStore(value); }
  static int32_t Kept(int32_t value) { return LowBits<16>(value) & ~0xFF; }

 private:
  static uint8_t Code(int32_t value) { return static_cast<uint8_t>((value >> 8) + 128); }
};

struct Int16Codec {
  static constexpr int kBytes = 2;
  static constexpr SampleKind kKind = SampleKind::kInteger;
  static constexpr int32_t kFullScale = 32768;
  static int32_t Read(const uint8_t* at) { return sample_codec_detail::LoadAt<int16_t>(at); }
  static void Write(uint8_t* at, int32_t value) {
    sample_codec_detail::StoreAt(at, static_cast<int16_t>(value));
  }
  static bool Wraps(int32_t value) { return WrapsOnStore(value); }
  static int32_t Kept(int32_t value) { return LowBits<16>(value); }
};

// The low 24 bits of the value, wrapping.
struct Int24Codec {
  static constexpr int kBytes = 3;
  static constexpr SampleKind kKind = SampleKind::kInteger;
  static constexpr int32_t kFullScale = kWideFullScale;
  static int32_t Read(const uint8_t* at) { return LowBits<24>(at[0] | at[1] << 8 | at[2] << 16); }
  static void Write(uint8_t* at, int32_t value) {
    sample_codec_detail::StoreAt(at, static_cast<uint16_t>(value));
    at[2] = static_cast<uint8_t>(value >> 16);
  }
  // Both samples of a stereo frame as three 16-bit words, none of a character type: stores of
  // one size at a fixed stride, which the block kernels vectorize.
  static void WriteStereo(uint8_t* at, int32_t left, int32_t right) {
    using sample_codec_detail::StoreAt;
    StoreAt(at, static_cast<uint16_t>(left));
    StoreAt(at + 2, static_cast<uint16_t>((left >> 16 & 0xFF) | (right & 0xFF) << 8));
    StoreAt(at + 4, static_cast<uint16_t>(right >> 8));
  }
  static bool Wraps(int32_t value) { return WrapsOnWideStore(value); }
  // What Read gives after Write has stored value.
  static int32_t Kept(int32_t value) { return LowBits<24>(value); }
};

// The low 24 bits of the value in the high 24 bits of the word; read back by an arithmetic
// shift, so that the lowest byte of a sample is dropped.
struct Int32Codec {
  static constexpr int kBytes = 4;
  static constexpr SampleKind kKind = SampleKind::kInteger;
  static constexpr int32_t kFullScale = kWideFullScale;
  static int32_t Read(const uint8_t* at) { return sample_codec_detail::LoadAt<int32_t>(at) >> 8; }
  static void Write(uint8_t* at, int32_t value) {
    sample_codec_detail::StoreAt(at, static_cast<uint32_t>(value) << 8);
  }
  static bool Wraps(int32_t value) { return WrapsOnWideStore(value); }
  static int32_t Kept(int32_t value) { return LowBits<24>(value); }
};

// value / 2^23, unwrapped; read back truncated and limited to the 24-bit range (NaN gives 0).
// A value beyond full scale is held, but counted as a wrap is.
template <class Float>
struct FloatCodec {
  static constexpr int kBytes = sizeof(Float);
  static constexpr SampleKind kKind = SampleKind::kFloat;
  static constexpr int32_t kFullScale = kWideFullScale;
  static int32_t Read(const uint8_t* at) {
    return sample_codec_detail::FromFloat(sample_codec_detail::LoadAt<Float>(at));
  }
  static void Write(uint8_t* at, int32_t value) {
    sample_codec_detail::StoreAt(at, static_cast<Float>(value) / kWideFullScale);
  }
  static bool Wraps(int32_t value) { return WrapsOnWideStore(value); }
  // Up to 2^24 either way the float holds the value exactly; past that it rounds, but stays
  // beyond full scale, so reading back limits it to the same end.
  static int32_t Kept(int32_t value) {
    return std::clamp(value, -kWideFullScale, kWideFullScale - 1);
  }
};

using Float32Codec = FloatCodec<float>;
using Float64Codec = FloatCodec<double>;

// Stores a stereo frame as Codec writes its two samples.
template <class Codec>
[[gnu::always_inline]] inline void WriteFrame(uint8_t* at, int32_t left, int32_t right) {
  if constexpr (requires { Codec::WriteStereo(at, left, right); }) {
    Codec::WriteStereo(at, left, right);
  } else {
    Codec::Write(at, left);
    Codec::Write(at + Codec::kBytes, right);
  }
}
