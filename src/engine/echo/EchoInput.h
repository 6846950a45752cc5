// The echo input: the source folded to mono and scaled by the input level, as every tap reads
// it, filled a run of frames at a time, and kept from one window of a stream to the next.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

#include "echo/BlockKernels.h"
#include "echo/Tile.h"
#include "render/RenderContext.h"

// The layout of a source the block kernels read; none for any other.
template <class Source>
constexpr std::optional<PackedLayout> BlockSourceLayout() {
  if constexpr (requires { typename Source::Codec; }) {
    return LayoutOfCodec<typename Source::Codec>(Source::kChannels);
  }
  return std::nullopt;
}

// The echo input of `count` consecutive source frames from `start` (counted modulo 2^32, as
// the frame index i − d is): the source folded to mono and scaled, 0 outside the source and
// from frame `end` on, which no frame rendered reads.
template <class Source, class In>
void FillEchoInput(const Source& source, double a, uint32_t start, uint32_t count, In* input,
                   uint32_t end) {
  const uint32_t frames = std::min(source.Frames(), end);
  const bool inRange = std::fabs(a) <= LargestPlainInputGain(source.FullScale());
  for (uint32_t j = 0; j < count;) {
    const uint32_t frame = start + j;
    if (frame >= frames) {
      // Silence up to the end of the run or to where the index wraps round to frame 0.
      const auto run =
          static_cast<uint32_t>(std::min<uint64_t>(count - j, (uint64_t{1} << 32) - frame));
      std::fill_n(input + j, run, 0);
      j += run;
      continue;
    }
    const uint32_t run = std::min(count - j, frames - frame);
    In* out = input + j;
    constexpr std::optional<PackedLayout> layout = BlockSourceLayout<Source>();
    if constexpr (layout && std::is_same_v<In, double>) {
      if (inRange) {
        const uint32_t blocked = run / kBlockFrames * kBlockFrames;
        for (uint32_t k = 0; k < blocked; k += kBlockFrames) {
          EchoInputBlock(source.FramesAt(frame + k, kBlockFrames), *layout, a, out + k);
        }
        for (uint32_t k = blocked; k < run; ++k) {
          out[k] = Product<true>(MonoInside(source, frame + k), a);
        }
        j += run;
        continue;
      }
    }
    if (inRange) {
      for (uint32_t k = 0; k < run; ++k) out[k] = Product<true>(MonoInside(source, frame + k), a);
    } else {
      for (uint32_t k = 0; k < run; ++k) out[k] = Product<false>(MonoInside(source, frame + k), a);
    }
    j += run;
  }
}

// The echo input a stream's render filled for the window before, kept for the next of the
// same settings: the windows of consecutive frames overlap in all but their newest frames.
class KeptEchoInput : public StreamState {
 public:
  // The echo input of frames [start, start + count) (start counted from the stream's frame 0,
  // before it negative), 0 from frame `end` on: the frames the window before held taken from
  // it, the rest read from the source.
  template <class Source, class In>
  In* Window(const Source& source, double a, int64_t start, uint32_t count, uint32_t end);

 private:
  template <class In>
  In* Held();
  template <class In>
  void Hold(int64_t start, uint32_t count);

  std::unique_ptr<int32_t[]> m_plain;
  std::unique_ptr<double[]> m_exact;
  size_t m_capacity = 0;
  bool m_holdsExact = false;
  int64_t m_first = 0;  // the frame of the first held value
  int64_t m_valid = 0;  // the frames before it, from m_first on, are the echo input
};

template <class In>
In* KeptEchoInput::Held() {
  if constexpr (std::is_same_v<In, double>) {
    return m_exact.get();
  } else {
    return m_plain.get();
  }
}

// Room for frames [start, start + count), what is kept of them moved to the front; the room
// left over lets the next windows slide on without a move.
template <class In>
void KeptEchoInput::Hold(int64_t start, uint32_t count) {
  const auto kept = static_cast<size_t>(std::max<int64_t>(m_valid - start, 0));
  if (size_t{count} > m_capacity) {
    // Short of a power of two by an allocator's header or so, which would double the block.
    constexpr size_t kHeaderRoom = 64;
    const size_t bytes = std::bit_ceil((size_t{count} + count / 2) * sizeof(In) + kHeaderRoom);
    const size_t capacity = (bytes - kHeaderRoom) / sizeof(In);
    auto grown = std::make_unique_for_overwrite<In[]>(capacity);
    std::copy_n(Held<In>() + (start - m_first), kept, grown.get());
    if constexpr (std::is_same_v<In, double>) {
      m_exact = std::move(grown);
    } else {
      m_plain = std::move(grown);
    }
    m_capacity = capacity;
  } else if (start + count > m_first + static_cast<int64_t>(m_capacity)) {
    In* held = Held<In>();
    std::copy_n(held + (start - m_first), kept, held);
  } else {
    return;
  }
  m_first = start;
  m_valid = start + static_cast<int64_t>(kept);
}

template <class Source, class In>
In* KeptEchoInput::Window(const Source& source, double a, int64_t start, uint32_t count,
                          uint32_t end) {
  const bool same = m_holdsExact == std::is_same_v<In, double> && Held<In>() != nullptr;
  // A window that ends before the frames held would read them where it reads 0.
  if (!same || start < m_first || start > m_valid || end < m_valid) {
    m_holdsExact = std::is_same_v<In, double>;
    m_first = start;
    m_valid = start;
  }
  Hold<In>(start, count);
  In* window = Held<In>() + (start - m_first);
  const int64_t fillFrom = std::max(m_valid, start);
  const auto filled = static_cast<uint32_t>(fillFrom - start);
  FillEchoInput(source, a, static_cast<uint32_t>(fillFrom), count - filled, window + filled, end);
  // Past `end` the window holds 0, not the echo input.
  m_valid = std::max(fillFrom, std::min<int64_t>(start + count, end));
  return window;
}
