// A render step's one frame formula made into both of its paths: the plain walk over any source
// and result, and the block kernel in every layout and instruction set.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/VectorKernel.h"

// Where the source frames a result frame reads lie from it: negative before, positive after.
template <size_t Reads>
using FrameOffsets = std::array<int64_t, Reads>;

// A frame formula is a type with
//   static constexpr size_t kReads;             the source frames a result frame reads,
//   FrameOffsets<kReads> Offsets() const;       where they lie,
//   bool Blockable() const;                     whether static_cast equals TruncateToInt32 on
//                                               every value the formula truncates,
//   void Frame(const Reads& at, Truncate truncate, int32_t& left, int32_t& right) const;
// where at.Sample(read, channel) and at.Mono(read) give a read frame's channel (a mono source
// answers its one channel for both) and the frame as one signal, 0 outside the source.

namespace frame_formula_detail {

// Wraps as the frame arithmetic of 32 bits does: a frame before the start reads as one far
// past the end, which is silent.
ORBELLE_INLINE uint32_t FrameAt(uint32_t frame, int64_t offset) {
  return static_cast<uint32_t>(frame + offset);
}

template <class Source, size_t Reads>
struct PlainReads {
  const Source& in;
  std::array<uint32_t, Reads> frames;

  ORBELLE_INLINE int32_t Sample(size_t read, int channel) const {
    return in.Get(frames[read], channel);
  }
  ORBELLE_INLINE int32_t Mono(size_t read) const { return MonoAt(in, frames[read]); }
};

template <class Blocks>
struct BlockReads {
  const Blocks& blocks;
  uint32_t k;

  ORBELLE_INLINE int32_t Sample(size_t read, int channel) const {
    return blocks[read].Sample(k, channel);
  }
  ORBELLE_INLINE int32_t Mono(size_t read) const { return blocks[read].Mono(k); }
};

// The most source frames a formula reads for a result frame.
inline constexpr size_t kMostReads = 3;

// kBlockFrames frames of a layout whose read frames all lie inside the source, the formula
// Blockable(): the plain conversion vectorizes and equals TruncateToInt32 there. The read frames
// come as parameters of their own, the unused ones repeating the first: the vectorizer trusts
// __restrict on parameters only.
ORBELLE_KERNEL_TEMPLATE(template <class Formula>, uint32_t, FormulaBlock,
                        (const Formula& shared, const uint8_t* __restrict read0,
                         const uint8_t* __restrict read1, const uint8_t* __restrict read2,
                         uint8_t* __restrict out, PackedLayout layout),
                        (shared, read0, read1, read2, out, layout)) {
  static_assert(Formula::kReads <= kMostReads);
  const Formula formula = shared;
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    using Block = SampleBlock<decltype(frames), kBlockFrames>;
    // Each read's pointer straight from its parameter, which keeps its __restrict.
    const auto bytes = [&]<size_t read>() ORBELLE_KERNEL_LAMBDA {
      if constexpr (read == 0) return read0;
      if constexpr (read == 1) return read1;
      if constexpr (read == 2) return read2;
    };
    const auto blocks = [&]<size_t... read>(std::index_sequence<read...>) ORBELLE_KERNEL_LAMBDA {
      return std::array<Block, Formula::kReads>{Block(bytes.template operator()<read>())...};
    }
    (std::make_index_sequence<Formula::kReads>());
    return StoreBlock<decltype(frames)>(
        out, [&](uint32_t k, int32_t& left, int32_t& right) ORBELLE_KERNEL_LAMBDA {
          formula.Frame(
              BlockReads<decltype(blocks)>{blocks, k},
              [](double v) ORBELLE_KERNEL_LAMBDA { return static_cast<int32_t>(v); }, left, right);
        });
  });
}

}  // namespace frame_formula_detail

// Stores result frames [first, last) by formula: whole blocks whose read frames lie inside the
// source through the kernel, where the pair has a block layout and the formula is Blockable(),
// every other frame through the plain walk.
template <class Formula, class Source, class Result>
void PutFormulaFrames(const Formula& formula, const Source& in, Result& out, uint32_t first,
                      uint32_t last) {
  using namespace frame_formula_detail;
  constexpr size_t kReads = Formula::kReads;
  const FrameOffsets<kReads> offsets = formula.Offsets();
  const auto plain = [&](uint32_t from, uint32_t to) {
    PutFrames(out, from, to, [&](uint32_t i, int32_t& left, int32_t& right) {
      PlainReads<Source, kReads> at{in, {}};
      for (size_t read = 0; read < kReads; ++read) at.frames[read] = FrameAt(i, offsets[read]);
      formula.Frame(at, TruncateToInt32, left, right);
    });
  };
  constexpr auto layout = BlockLayoutOf<Source, Result>();
  if constexpr (layout) {
    if (!formula.Blockable()) return plain(first, last);
    int64_t before = 0;
    int64_t after = 0;
    for (int64_t offset : offsets) {
      before = std::max(before, -offset);
      after = std::max(after, offset);
    }
    const uint32_t frames = in.Frames();
    const auto low = static_cast<uint32_t>(before);
    const uint32_t high = frames > after ? static_cast<uint32_t>(frames - after) : 0;
    ForEachBlock(first, last, low, high, plain, [&](uint32_t i) {
      std::array<const uint8_t*, kMostReads> reads;
      for (size_t read = 0; read < kMostReads; ++read) {
        reads[read] = in.FramesAt(FrameAt(i, offsets[read < kReads ? read : 0]), kBlockFrames);
      }
      out.AddWraps(i, FormulaBlock(formula, reads[0], reads[1], reads[2],
                                   out.FramesAt(i, kBlockFrames), *layout));
    });
  } else {
    plain(first, last);
  }
}

// Renders the frames of result's window by formula, spread over the render threads, counting
// its wraps into wraps.
template <class Formula>
void RenderFormula(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                   const Formula& formula) {
  WithFrameAccess(source, result, wraps, [&](auto in, auto out) {
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      PutFormulaFrames(formula, in, out, first, last);
    });
  });
}
