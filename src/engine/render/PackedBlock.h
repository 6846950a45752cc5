// A block kernel's frames in the packed 8- and 16-bit formats: source samples read in the 16-bit
// scale and stereo result frames stored as PutSample stores them, with one loop for each layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "audio/WrapRecord.h"
#include "render/FrameAccess.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

// A packed source and its stereo result of the same width.
struct PackedLayout {
  int bits;      // 8 or 16
  int channels;  // the source's: 1 or 2
};

// The layout of a packed source, whatever it is rendered into; none for any other source.
template <class Source>
constexpr std::optional<PackedLayout> PackedSourceLayout() {
  if constexpr (std::is_same_v<Source, PackedSource<16, 1>>) return PackedLayout{16, 1};
  if constexpr (std::is_same_v<Source, PackedSource<16, 2>>) return PackedLayout{16, 2};
  if constexpr (std::is_same_v<Source, PackedSource<8, 1>>) return PackedLayout{8, 1};
  if constexpr (std::is_same_v<Source, PackedSource<8, 2>>) return PackedLayout{8, 2};
  return std::nullopt;
}

// The layout of a reader and writer pair; none unless both are packed, of the same width.
template <class Source, class Result>
constexpr std::optional<PackedLayout> PackedLayoutOf() {
  constexpr std::optional<PackedLayout> layout = PackedSourceLayout<Source>();
  if constexpr (layout && std::is_same_v<Result, PackedStereoResult<layout ? layout->bits : 16>>) {
    return layout;
  }
  return std::nullopt;
}

// The frames of one layout, as the bytes that FramesAt gives.
template <int Bits, int Channels>
struct PackedFrames {
  static constexpr int kBits = Bits;
  static constexpr int kChannels = Channels;

  // Channel 1 or 2 of frame k; a mono source answers its one channel for both.
  ORBELLE_INLINE static int32_t Sample(const uint8_t* frames, uint32_t k, int channel) {
    const uint32_t slot = Channels == 1 ? k : 2 * k + static_cast<uint32_t>(channel - 1);
    if constexpr (Bits == 8) {
      return frames[slot] * 256 - 32768;
    } else {
      return reinterpret_cast<const int16_t*>(frames)[slot];
    }
  }

  // Frame k as one signal.
  ORBELLE_INLINE static int32_t Mono(const uint8_t* frames, uint32_t k) {
    if constexpr (Channels == 1) {
      return Sample(frames, k, 1);
    } else {
      return MonoMix(Sample(frames, k, 1), Sample(frames, k, 2));
    }
  }

  // Stores result frame k. Stores of 16-bit words: a store of a character type may alias
  // anything and would keep the loop from being vectorized.
  ORBELLE_INLINE static void Store(uint8_t* frames, uint32_t k, int32_t left, int32_t right) {
    if constexpr (Bits == 8) {
      reinterpret_cast<uint16_t*>(frames)[k] = static_cast<uint16_t>(
          static_cast<uint8_t>((left >> 8) + 128) | static_cast<uint8_t>((right >> 8) + 128) << 8);
    } else {
      int16_t* at = reinterpret_cast<int16_t*>(frames) + size_t{2} * k;
      at[0] = static_cast<int16_t>(left);
      at[1] = static_cast<int16_t>(right);
    }
  }
};

// Calls body(PackedFrames<Bits, Channels>{}) for layout, so that a kernel's body has a loop of
// its own for each layout.
template <class Body>
ORBELLE_INLINE auto WithPackedFrames(PackedLayout layout, Body&& body) {
  if (layout.bits == 8) {
    return layout.channels == 1 ? body(PackedFrames<8, 1>{}) : body(PackedFrames<8, 2>{});
  }
  return layout.channels == 1 ? body(PackedFrames<16, 1>{}) : body(PackedFrames<16, 2>{});
}

// Stores the kBlockFrames frames that frame(k, left, right) gives into a block of result bytes;
// answers how many of their values wrapped.
template <class Frames, class Frame>
ORBELLE_INLINE uint32_t StoreBlock(uint8_t* __restrict out, Frame&& frame) {
  uint32_t wrapped = 0;
  for (uint32_t k = 0; k < kBlockFrames; ++k) {
    int32_t left, right;
    frame(k, left, right);
    wrapped += WrapsOnStore(left) + WrapsOnStore(right);
    Frames::Store(out, k, left, right);
  }
  return wrapped;
}
