// Sample reads and frame writes for the render steps' inner loops: direct byte access for the
// packed formats that files hold (8 to 32 bits, float), the wave buffer's own operations for
// any other. Both kinds read and store exactly as GetSample and PutSample do.
#pragma once

// The accessors are a few instructions each and sit in every inner loop; a call would cost
// more than they do.
#define ORBELLE_INLINE [[gnu::always_inline]] inline

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "audio/SampleCodec.h"
#include "audio/SampleInterpolation.h"
#include "audio/Truncate.h"
#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"

// A source of Channels (1 or 2) interleaved samples that Codec reads, packed with no bytes
// between them. Frames are numbered from the wave's start, whatever window of it is held.
template <class SampleCodec, int Channels>
class FrameSource {
 public:
  using Codec = SampleCodec;
  static constexpr int kChannels = Channels;
  static constexpr size_t kFrameBytes = size_t{Channels} * Codec::kBytes;

  explicit FrameSource(const CWaveBuffer& wave)
      : m_bytes(wave.Data()),
        m_first(wave.WindowFirst()),
        m_held(wave.WindowFrames()),
        m_frames(wave.FrameCount()) {}

  uint32_t Frames() const { return m_frames; }
  bool Stereo() const { return Channels == 2; }
  int32_t FullScale() const { return Codec::kFullScale; }

  // Channel 1 or 2 in the common scale, 0 outside the wave; a mono wave answers channel 1.
  ORBELLE_INLINE int32_t Get(uint32_t frame, int channel) const {
    return frame < m_frames ? At(frame, channel) : 0;
  }

  // The same for a frame known to lie inside the wave.
  ORBELLE_INLINE int32_t At(uint32_t frame, int channel) const {
    const uint32_t held = frame - m_first;
    ORBELLE_CHECK_WINDOW(held < m_held);
    const size_t slot = size_t{held} * Channels + (Channels == 1 ? 0 : channel - 1);
    return Codec::Read(m_bytes + Codec::kBytes * slot);
  }

  // The bytes of frames [frame, frame + count), all held, for a block kernel.
  const uint8_t* FramesAt(uint32_t frame, uint32_t count) const {
    ORBELLE_CHECK_WINDOW(frame - m_first <= m_held && count <= m_held - (frame - m_first));
    return m_bytes + size_t{frame - m_first} * kFrameBytes;
  }

 private:
  const uint8_t* m_bytes;
  uint32_t m_first;
  uint32_t m_held;
  uint32_t m_frames;
};

// Any other source, read through GetSample.
class WaveSource {
 public:
  explicit WaveSource(const CWaveBuffer& wave)
      : m_wave(wave), m_frames(wave.FrameCount()), m_stereo(wave.Channels() == 2) {}

  uint32_t Frames() const { return m_frames; }
  bool Stereo() const { return m_stereo; }
  int32_t FullScale() const { return m_wave.FullScale(); }
  ORBELLE_INLINE int32_t Get(uint32_t frame, int channel) const {
    return m_wave.GetSample(frame, channel);
  }
  ORBELLE_INLINE int32_t At(uint32_t frame, int channel) const { return Get(frame, channel); }

 private:
  const CWaveBuffer& m_wave;
  uint32_t m_frames;
  bool m_stereo;
};

static_assert(std::endian::native == std::endian::little,
              "packed samples are read and stored as little-endian words");

// A two-channel result of Bits (8 or 16) bits a sample, with the wrap record its writers count
// into. Frames read or written must lie inside the window of it that is held; they are numbered
// from the wave's start.
template <int Bits>
class PackedStereoResult {
 public:
  PackedStereoResult(CWaveBuffer& wave, WrapRecord& wraps)
      : m_bytes(wave.Data()),
        m_first(wave.WindowFirst()),
        m_held(wave.WindowFrames()),
        m_wraps(&wraps) {}

  // Stored only answers what a store would leave; the frame is written by Put.
  static constexpr bool kStoredWrites = false;
  // The scale whose range a value must keep to not to wrap.
  static constexpr int kScaleBits = 16;

  // The wraps are PutFrames' to count.
  ORBELLE_INLINE void Put(uint32_t frame, int32_t left, int32_t right) const {
    const uint32_t held = frame - m_first;
    ORBELLE_CHECK_WINDOW(held < m_held);
    WriteFrame<Codec>(m_bytes + size_t{held} * (Bits / 4), left, right);
  }

  ORBELLE_INLINE int32_t Get(uint32_t frame, int channel) const {
    const uint32_t held = frame - m_first;
    ORBELLE_CHECK_WINDOW(held < m_held);
    return Codec::Read(m_bytes + size_t{held} * (Bits / 4) + (channel - 1) * (Bits / 8));
  }

  // The bytes of frames [frame, frame + count), all held, for a block kernel.
  uint8_t* FramesAt(uint32_t frame, uint32_t count) const {
    ORBELLE_CHECK_WINDOW(frame - m_first <= m_held && count <= m_held - (frame - m_first));
    return m_bytes + size_t{frame - m_first} * (Bits / 4);
  }

  // Counts wrapped values that a kernel or Stored stored into the frames from frame on, which
  // lie in one block of the wrap record.
  void AddWraps(uint32_t frame, uint32_t count) const { m_wraps->Add(frame, count); }

  // What GetSample reads back after PutSample has stored value; a wrap is not counted.
  ORBELLE_INLINE static int32_t Stored(uint32_t, int, int32_t value) { return Codec::Kept(value); }

 private:
  using Codec = std::conditional_t<Bits == 8, Int8Codec, Int16Codec>;

  uint8_t* m_bytes;
  uint32_t m_first;
  uint32_t m_held;
  WrapRecord* m_wraps;
};

// A two-channel result of 24 or 32 bits or float, Codec storing its samples. As for the
// packed results, the wraps (for a float, the values beyond full scale) are PutFrames' and the
// echo's to count into its wrap record. Frames read or written must lie inside the window of it
// that is held; they are numbered from the wave's start.
template <class Codec>
class WideStereoResult {
 public:
  WideStereoResult(CWaveBuffer& wave, WrapRecord& wraps)
      : m_bytes(wave.Data()),
        m_first(wave.WindowFirst()),
        m_held(wave.WindowFrames()),
        m_wraps(&wraps) {}

  // An integer result's Stored only answers what a store would leave, as a packed result's
  // does. A float result's writes the value itself: it keeps a sum beyond full scale that the
  // value read back, limited to full scale, would lose if Put again.
  static constexpr bool kStoredWrites = Codec::kKind == SampleKind::kFloat;
  static constexpr int kScaleBits = 24;

  ORBELLE_INLINE void Put(uint32_t frame, int32_t left, int32_t right) const {
    Store(SlotAt(frame, 1), 0, left, right);
  }

  // Stores frame k of the bytes that FramesAt gives, as Put stores it.
  ORBELLE_INLINE static void Store(uint8_t* frames, uint32_t k, int32_t left, int32_t right) {
    WriteFrame<Codec>(frames + size_t{k} * 2 * Codec::kBytes, left, right);
  }

  // The bytes of frames [frame, frame + count), all held, for a block kernel.
  uint8_t* FramesAt(uint32_t frame, uint32_t count) const {
    ORBELLE_CHECK_WINDOW(frame - m_first <= m_held && count <= m_held - (frame - m_first));
    return m_bytes + size_t{frame - m_first} * 2 * Codec::kBytes;
  }

  ORBELLE_INLINE int32_t Get(uint32_t frame, int channel) const {
    return Codec::Read(SlotAt(frame, channel));
  }

  // What GetSample reads back after PutSample has stored value; a wrap is not counted.
  ORBELLE_INLINE int32_t Stored(uint32_t frame, int channel, int32_t value) const {
    if constexpr (kStoredWrites) Codec::Write(SlotAt(frame, channel), value);
    return Codec::Kept(value);
  }

  // Counts wrapped values stored into the frames from frame on, which lie in one block of the
  // wrap record.
  void AddWraps(uint32_t frame, uint32_t count) const { m_wraps->Add(frame, count); }

 private:
  ORBELLE_INLINE uint8_t* SlotAt(uint32_t frame, int channel) const {
    const uint32_t held = frame - m_first;
    ORBELLE_CHECK_WINDOW(held < m_held);
    return m_bytes + (size_t{held} * 2 + (channel - 1)) * Codec::kBytes;
  }

  uint8_t* m_bytes;
  uint32_t m_first;
  uint32_t m_held;
  WrapRecord* m_wraps;
};

// Any other result, written through PutSample, whose count of what it stored wrapped goes to the
// wrap record.
class WaveResult {
 public:
  WaveResult(CWaveBuffer& wave, WrapRecord& wraps) : m_wave(wave), m_wraps(wraps) {}

  // Stored writes the value itself: a float result keeps a sum beyond full scale that the
  // value read back, limited to full scale, would lose if Put again.
  static constexpr bool kStoredWrites = true;
  // PutSample counts by the wave's own scale; what the callers count is not added.
  static constexpr int kScaleBits = 16;

  ORBELLE_INLINE void Put(uint32_t frame, int32_t left, int32_t right) {
    Count(frame, m_wave.PutSample(frame, left, 1) + m_wave.PutSample(frame, right, 2));
  }

  ORBELLE_INLINE int32_t Get(uint32_t frame, int channel) const {
    return m_wave.GetSample(frame, channel);
  }

  int32_t Stored(uint32_t frame, int channel, int32_t value) {
    Count(frame, m_wave.PutSample(frame, value, channel));
    return m_wave.GetSample(frame, channel);
  }

  // Put and Stored have counted them.
  void AddWraps(uint32_t, uint32_t) const {}

 private:
  ORBELLE_INLINE void Count(uint32_t frame, uint32_t wrapped) {
    if (wrapped != 0) [[unlikely]] {
      m_wraps.Add(frame, wrapped);
    }
  }

  CWaveBuffer& m_wave;
  WrapRecord& m_wraps;
};

// Stores frames [first, last) in order, frame(i, left, right) giving each, and counts their
// wrapped values a block of the wrap record at a time; a frame that does not wrap costs one
// well-predicted test.
template <class Result, class Frame>
ORBELLE_INLINE void PutFrames(Result& out, uint32_t first, uint32_t last, Frame&& frame) {
  for (uint32_t from = first; from < last;) {
    const auto to = static_cast<uint32_t>(std::min<uint64_t>(
        last, (uint64_t{from} / WrapRecord::kBlockFrames + 1) * WrapRecord::kBlockFrames));
    uint32_t wrapped = 0;
    for (uint32_t i = from; i < to; ++i) {
      int32_t left, right;
      frame(i, left, right);
      constexpr int kScale = Result::kScaleBits;
      if (WrapsOnScale<kScale>(left) || WrapsOnScale<kScale>(right)) [[unlikely]] {
        wrapped += WrapsOnScale<kScale>(left) + WrapsOnScale<kScale>(right);
      }
      out.Put(i, left, right);
    }
    out.AddWraps(from, wrapped);
    from = to;
  }
}

// A frame of source as one signal.
template <class Source>
ORBELLE_INLINE int32_t MonoAt(const Source& source, uint32_t frame) {
  if (!source.Stereo()) return source.Get(frame, 1);
  return MonoMix(source.Get(frame, 1), source.Get(frame, 2));
}

// The same for a frame known to lie inside the source.
template <class Source>
ORBELLE_INLINE int32_t MonoInside(const Source& source, uint32_t frame) {
  if (!source.Stereo()) return source.At(frame, 1);
  return MonoMix(source.At(frame, 1), source.At(frame, 2));
}

// GetSampleAt for any source.
template <class Source>
ORBELLE_INLINE int32_t SampleAt(const Source& source, double position, int channel) {
  return InterpolatedSample(
      position, [&](uint32_t frame)
                    __attribute__((always_inline)) { return source.Get(frame, channel); });
}

namespace frame_access_detail {

// Whether wave holds Channels samples a frame, as Codec reads them, with no bytes between.
template <class Codec>
bool Holds(const CWaveBuffer& wave, int channels) {
  return wave.Channels() == channels && wave.Kind() == Codec::kKind &&
         wave.BitsPerSample() == 8 * Codec::kBytes &&
         wave.Format().blockAlign == channels * Codec::kBytes;
}

// Calls render with out and a reader of source when Codec reads source; false if it does not.
template <class Codec, class Result, class Render>
bool RenderFrom(const CWaveBuffer& source, const Result& out, Render& render) {
  if (Holds<Codec>(source, 1)) {
    render(FrameSource<Codec, 1>(source), out);
  } else if (Holds<Codec>(source, 2)) {
    render(FrameSource<Codec, 2>(source), out);
  } else {
    return false;
  }
  return true;
}

}  // namespace frame_access_detail

// Calls body(first, last) for ranges that together cover the frames of result's window, spread
// over the render threads as ForEachFrameRange spreads them.
template <class Body>
void ForEachWindowRange(const CWaveBuffer& result, Body&& body) {
  const uint32_t first = result.WindowFirst();
  ForEachFrameRange(result.WindowFrames(), kRenderRangeFrames,
                    [&](uint32_t from, uint32_t to) { body(first + from, first + to); });
}

// Calls render(source reader, result writer) with the fastest pair that fits the two waves, the
// writer counting its wraps into wraps, which is first made to cover result's window (keeping
// what it has counted there). Throws std::bad_alloc when that memory cannot be obtained.
template <class Render>
void WithFrameAccess(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                     Render&& render) {
  using frame_access_detail::Holds;
  using frame_access_detail::RenderFrom;
  wraps.Cover(result.WindowFirst(), result.WindowFrames());
  if (Holds<Int16Codec>(result, 2)) {
    if (RenderFrom<Int16Codec>(source, PackedStereoResult<16>(result, wraps), render)) return;
  } else if (Holds<Int8Codec>(result, 2)) {
    if (RenderFrom<Int8Codec>(source, PackedStereoResult<8>(result, wraps), render)) return;
  } else if (Holds<Int24Codec>(result, 2)) {
    const WideStereoResult<Int24Codec> out(result, wraps);
    if (RenderFrom<Int24Codec>(source, out, render)) return;
  } else if (Holds<Int32Codec>(result, 2)) {
    const WideStereoResult<Int32Codec> out(result, wraps);
    if (RenderFrom<Int32Codec>(source, out, render)) return;
  } else if (Holds<Float32Codec>(result, 2)) {
    const WideStereoResult<Float32Codec> out(result, wraps);
    if (RenderFrom<Float32Codec>(source, out, render)) return;
    if (RenderFrom<Float64Codec>(source, out, render)) return;
  }
  render(WaveSource(source), WaveResult(result, wraps));
}
