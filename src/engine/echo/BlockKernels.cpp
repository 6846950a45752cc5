// The echo's block kernels, each compiled for every kernel set.
#include "echo/BlockKernels.h"

#include "audio/WrapRecord.h"
#include "echo/Tile.h"
#include "render/VectorKernel.h"

namespace {

// Calls body(block, frames) with the samples of kBlockFrames frames of layout.
template <class Body>
ORBELLE_INLINE auto WithSampleBlock(const uint8_t* bytes, PackedLayout layout, Body&& body) {
  // The layout, known only at run time, is turned into a type here, so the body is compiled
  // separately for each layout and its loops make no choice per frame.
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    return body(SampleBlock<Frames, kBlockFrames>(bytes), Frames{});
  });
}

ORBELLE_KERNEL(void, EchoInputKernel,
               (const uint8_t* __restrict bytes, PackedLayout layout, double a,
                double* __restrict out),
               (bytes, layout, a, out)) {
  WithSampleBlock(bytes, layout, [&](const auto& block, auto) ORBELLE_KERNEL_LAMBDA {
    // Product<true> is the form for products that fit 32 bits; FillEchoInput checks the gain
    // before it calls this kernel and uses Product<false> otherwise.
    for (uint32_t k = 0; k < kBlockFrames; ++k) out[k] = Product<true>(block.Mono(k), a);
  });
}

ORBELLE_KERNEL(uint32_t, DryKernel,
               (const uint8_t* __restrict bytes, PackedLayout layout, double a,
                int32_t* __restrict left, int32_t* __restrict right),
               (bytes, layout, a, left, right)) {
  return WithSampleBlock(bytes, layout, [&](const auto& block, auto frames) ORBELLE_KERNEL_LAMBDA {
    // The rule follows from the sample codec alone: the channel count passed is 1 whatever the
    // source has.
    constexpr SumRule kRule = RuleOfLayout(LayoutOfCodec<typename decltype(frames)::Codec>(1));
    uint32_t wrapped = 0;
    for (uint32_t k = 0; k < kBlockFrames; ++k) {
      const int32_t dryL = Product<true>(block.Sample(k, 1), a);
      const int32_t dryR = Product<true>(block.Sample(k, 2), a);
      // Each test adds 0 or 1, so a frame adds at most 2. It looks at the products before Held
      // changes them, as the held value no longer shows that it wrapped. On the 16-bit scale 32767
      // adds nothing and 32768 adds 1.
      wrapped += WrapsOnScale<kRangeBits<kRule>>(dryL) + WrapsOnScale<kRangeBits<kRule>>(dryR);
      left[k] = Held<kRule>(dryL);
      right[k] = Held<kRule>(dryR);
    }
    return wrapped;
  });
}

ORBELLE_KERNEL(void, PutKernel,
               (uint8_t* __restrict bytes, PackedLayout layout, const int32_t* __restrict left,
                const int32_t* __restrict right),
               (bytes, layout, left, right)) {
  WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    // Both sides are handed over for each frame, and Store of the layout's own type decides how
    // they become bytes. The sums must not overlap the result's bytes, as the restrict pointers
    // promise.
    for (uint32_t k = 0; k < kBlockFrames; ++k) frames.Store(bytes, k, left[k], right[k]);
  });
}

}  // namespace

void EchoInputBlock(const uint8_t* bytes, PackedLayout layout, double a, double* out) {
  EchoInputKernel(bytes, layout, a, out);
}

uint32_t DryBlock(const uint8_t* bytes, PackedLayout layout, double a, int32_t* left,
                  int32_t* right) {
  return DryKernel(bytes, layout, a, left, right);
}

void PutBlock(uint8_t* bytes, PackedLayout layout, const int32_t* left, const int32_t* right) {
  PutKernel(bytes, layout, left, right);
}
