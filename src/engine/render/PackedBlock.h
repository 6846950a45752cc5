// A block kernel's frames in every sample layout that files hold: source samples read and stereo
// result frames stored by the layout's codec, as GetSample and PutSample read and store them,
// with one loop for each layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "audio/SampleCodec.h"
#include "audio/WrapRecord.h"
#include "render/FrameAccess.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

// A source's sample layout; its stereo result has the same one, except that a 64-bit float
// source gives a 32-bit float result.
struct PackedLayout {
  int bits;      // 8, 16, 24, 32 or 64
  int channels;  // the source's: 1 or 2
  bool isFloat = false;
};

// The result codec of a source's codec.
template <class Codec>
using ResultCodecOf = std::conditional_t<std::is_same_v<Codec, Float64Codec>, Float32Codec, Codec>;

// The writer of a stereo result in the layout of a source's codec.
template <class Codec>
using BlockResultOf =
    std::conditional_t<(Codec::kBytes <= 2), PackedStereoResult<8 * Codec::kBytes>,
                       WideStereoResult<ResultCodecOf<Codec>>>;

template <class Codec>
constexpr PackedLayout LayoutOfCodec(int channels) {
  return {8 * Codec::kBytes, channels, Codec::kKind == SampleKind::kFloat};
}

// The layout of a reader and writer pair: a source read directly and the result of its layout;
// none for any other pair.
template <class Source, class Result>
constexpr std::optional<PackedLayout> BlockLayoutOf() {
  if constexpr (requires { typename Source::Codec; }) {
    if constexpr (std::is_same_v<Result, BlockResultOf<typename Source::Codec>>) {
      return LayoutOfCodec<typename Source::Codec>(Source::kChannels);
    }
  }
  return std::nullopt;
}

// The frames of one layout, as the bytes that FramesAt gives.
template <class SampleCodec, int Channels>
struct LayoutFrames {
  using Codec = SampleCodec;
  using ResultCodec = ResultCodecOf<Codec>;
  static constexpr int kBits = 8 * Codec::kBytes;
  static constexpr int kChannels = Channels;
  // The scale whose range a stored value must keep to not to wrap.
  static constexpr int kScaleBits = Codec::kFullScale == kWideFullScale ? 24 : 16;

  // Channel 1 or 2 of frame k; a mono source answers its one channel for both.
  ORBELLE_INLINE static int32_t Sample(const uint8_t* frames, uint32_t k, int channel) {
    const uint32_t slot = Channels == 1 ? k : 2 * k + static_cast<uint32_t>(channel - 1);
    return Codec::Read(frames + size_t{slot} * Codec::kBytes);
  }

  // Stores result frame k.
  ORBELLE_INLINE static void Store(uint8_t* frames, uint32_t k, int32_t left, int32_t right) {
    WriteFrame<ResultCodec>(frames + size_t{k} * 2 * ResultCodec::kBytes, left, right);
  }
};

namespace packed_block_detail {

// Slots of 24-bit samples, four at a time from the three words their twelve bytes make, each
// as Int24Codec::Read gives it: whole words at a fixed stride vectorize some twice as fast as
// three bytes a slot.
template <uint32_t kSlots>
ORBELLE_INLINE void ReadInt24Slots(const uint8_t* __restrict bytes, int32_t* __restrict values) {
  using sample_codec_detail::LoadAt;
  for (uint32_t group = 0; group < kSlots / 4; ++group) {
    const uint8_t* words = bytes + size_t{12} * group;
    const auto w0 = LoadAt<uint32_t>(words);
    const auto w1 = LoadAt<uint32_t>(words + 4);
    const auto w2 = LoadAt<uint32_t>(words + 8);
    // Each sample's bytes at the top of a word, shifted down with its sign. Put as shifts of
    // the words alone, the group stays one vector store.
    values[4 * group] = static_cast<int32_t>(w0 << 8) >> 8;
    values[4 * group + 1] = static_cast<int32_t>(w0 >> 24 << 8 | w1 << 16) >> 8;
    values[4 * group + 2] = static_cast<int32_t>(w1 >> 16 << 8 | w2 << 24) >> 8;
    values[4 * group + 3] = static_cast<int32_t>(w2) >> 8;
  }
}

}  // namespace packed_block_detail

// Whether kSlots consecutive slots of Codec read as whole words, faster than one by one.
template <class Codec, uint32_t kSlots>
inline constexpr bool kSlotsReadAsWords = std::is_same_v<Codec, Int24Codec>&& kSlots % 4 == 0;

// kSlots consecutive slots of Codec from their bytes, each as Codec::Read gives it.
template <class Codec, uint32_t kSlots>
ORBELLE_INLINE void ReadSlots(const uint8_t* __restrict bytes, int32_t* __restrict values) {
  if constexpr (kSlotsReadAsWords<Codec, kSlots>) {
    packed_block_detail::ReadInt24Slots<kSlots>(bytes, values);
  } else {
    for (uint32_t slot = 0; slot < kSlots; ++slot) {
      values[slot] = Codec::Read(bytes + size_t{slot} * Codec::kBytes);
    }
  }
}

// The samples of Count frames of a layout from their bytes, as a kernel's loops read them. 8-
// and 16-bit samples are read from the bytes at each use; wider ones are converted once, in a
// loop of their own: beside a kernel's arithmetic the conversions and their limits would not
// vectorize, and their interleaved slots read as one run.
template <class Frames, uint32_t Count>
class SampleBlock {
 public:
  ORBELLE_INLINE explicit SampleBlock(const uint8_t* bytes) {
    if constexpr (kConverted) {
      ReadSlots<typename Frames::Codec, kSlots>(bytes, m_values);
    } else {
      m_bytes = bytes;
    }
  }

  // Channel 1 or 2 of frame k; a mono source answers its one channel for both.
  ORBELLE_INLINE int32_t Sample(uint32_t k, int channel) const {
    if constexpr (kConverted) {
      return m_values[Frames::kChannels == 1 ? k : 2 * k + static_cast<uint32_t>(channel - 1)];
    } else {
      return Frames::Sample(m_bytes, k, channel);
    }
  }

  // Frame k as one signal.
  ORBELLE_INLINE int32_t Mono(uint32_t k) const {
    if constexpr (Frames::kChannels == 1) {
      return Sample(k, 1);
    } else {
      return MonoMix(Sample(k, 1), Sample(k, 2));
    }
  }

 private:
  static constexpr bool kConverted = Frames::kBits > 16;
  static constexpr uint32_t kSlots = Count * Frames::kChannels;
  struct Empty {};
  [[no_unique_address]] std::conditional_t<kConverted, int32_t[kSlots], Empty> m_values;
  const uint8_t* m_bytes = nullptr;
};

namespace packed_block_detail {

template <class Codec, class Body>
ORBELLE_INLINE auto WithChannels(int channels, Body& body) {
  return channels == 1 ? body(LayoutFrames<Codec, 1>{}) : body(LayoutFrames<Codec, 2>{});
}

}  // namespace packed_block_detail

// Calls body(LayoutFrames<Codec, Channels>{}) for the codec and channels of layout, so that a
// kernel's body has a loop of its own for each layout.
template <class Body>
ORBELLE_INLINE auto WithBlockFrames(PackedLayout layout, Body&& body) {
  using packed_block_detail::WithChannels;
  switch (layout.bits) {
    case 8:
      return WithChannels<Int8Codec>(layout.channels, body);
    case 24:
      return WithChannels<Int24Codec>(layout.channels, body);
    case 32:
      return layout.isFloat ? WithChannels<Float32Codec>(layout.channels, body)
                            : WithChannels<Int32Codec>(layout.channels, body);
    case 64:
      return WithChannels<Float64Codec>(layout.channels, body);
    default:
      return WithChannels<Int16Codec>(layout.channels, body);
  }
}

// Stores the kBlockFrames frames that frame(k, left, right) gives into a block of result bytes;
// answers how many of their values wrapped (for a float result, lie beyond full scale).
template <class Frames, class Frame>
ORBELLE_INLINE uint32_t StoreBlock(uint8_t* __restrict out, Frame&& frame) {
  uint32_t wrapped = 0;
  for (uint32_t k = 0; k < kBlockFrames; ++k) {
    int32_t left, right;
    frame(k, left, right);
    wrapped += WrapsOnScale<Frames::kScaleBits>(left) + WrapsOnScale<Frames::kScaleBits>(right);
    Frames::Store(out, k, left, right);
  }
  return wrapped;
}
