// Echo taps rendered into the result in one walk over the frames: for each frame the dry value
// and then every tap in order, the running sum stored by the result's own rule after each of
// them, exactly as a pass per tap leaves it, since no frame reads another frame of the result.
#include "echo/EchoTap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "audio/Truncate.h"
#include "audio/WaveBuffer.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/VectorKernel.h"

namespace {

std::string Counter(size_t done, size_t count) {
  char text[32];
  std::snprintf(text, sizeof text, "[%zu/%zu]", done, count);
  return text;
}

// One tap's delays and gains, worked out in the order Mix gives them.
struct TapPlan {
  int64_t inPhaseDelay;
  int64_t backDelay;  // the anti-phase copy, 10 ms later
  double gainL;
  double gainR;
  double gainS;
};

TapPlan PlanOf(const EchoTap& tap, uint32_t sampleRate) {
  const double rate = sampleRate;
  const int32_t d1 = TruncateToInt32(rate * (tap.delayMs / 1000.0));
  const int32_t d2 = d1 + TruncateToInt32(rate / 100.0);
  const double g = tap.level / 100.0;
  double gainL = g;
  double gainR = g;
  double gainS = g;
  if (tap.pan < 0) {
    gainR = (tap.pan + 90) * gainR / 90;
  } else {
    gainL = (90 - tap.pan) * gainL / 90;
  }
  gainL = (360 - tap.frontBack) * gainL / 360;
  gainR = (360 - tap.frontBack) * gainR / 360;
  gainS = tap.frontBack * gainS / 180;
  return {d1, d2, gainL, gainR, gainS};
}

// A tap whose gains are all zero adds trunc(x × 0) = 0 to a sum already stored, which storing
// again leaves as it is in an integer result. A float result holds sums beyond full scale that
// the value read back is limited from, so there such a tap stores the sum limited.
bool IsSilent(const TapPlan& plan) {
  return plan.gainL == 0.0 && plan.gainR == 0.0 && plan.gainS == 0.0;
}

// Frames a tile of running sums holds; every tile is computed whole, so its loops have a fixed
// length, and only its frames inside the result are written back.
constexpr uint32_t kTile = 1024;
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

// What a result keeps of a running sum between two taps. A float result holds the last sum
// itself, beyond full scale too, and the next tap adds to it limited: its tile holds that sum.
enum class SumRule { kLow16, kHigh8, kLow24, kLimited };

template <SumRule kRule>
constexpr int kRangeBits = kRule == SumRule::kLow16 || kRule == SumRule::kHigh8 ? 16 : 24;

template <SumRule kRule>
constexpr uint32_t kOffset = uint32_t{1} << (kRangeBits<kRule> - 1);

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

// What a result of layout keeps of a sum; a source's layout gives its result's.
constexpr SumRule RuleOfLayout(PackedLayout layout) {
  if (layout.isFloat) return SumRule::kLimited;
  if (layout.bits > 16) return SumRule::kLow24;
  return layout.bits == 8 ? SumRule::kHigh8 : SumRule::kLow16;
}

template <class Result>
constexpr std::optional<SumRule> SumRuleOf() {
  if constexpr (constexpr std::optional<PackedLayout> layout = ResultLayoutOf<Result>()) {
    return RuleOfLayout(*layout);
  }
  return std::nullopt;
}

// What the tile holds once a value is stored: what the result keeps of it, or for a float
// result the value itself.
template <SumRule kRule>
ORBELLE_INLINE int32_t Held(int32_t value) {
  if constexpr (kRule == SumRule::kLimited) {
    return value;
  } else {
    constexpr int kDropped = 32 - kRangeBits<kRule>;
    const int32_t low = static_cast<int32_t>(static_cast<uint32_t>(value) << kDropped) >> kDropped;
    return kRule == SumRule::kHigh8 ? low & ~0xFF : low;
  }
}

// Scaled samples stay within full scale × |a|, inside 32 bits up to this gain (65535 on the
// 16-bit scale).
double LargestPlainInputGain(int32_t fullScale) { return 2147483648.0 / fullScale - 1; }

// The layout of a source the block kernels read; none for any other.
template <class Source>
constexpr std::optional<PackedLayout> BlockSourceLayout() {
  if constexpr (requires { typename Source::Codec; }) {
    return LayoutOfCodec<typename Source::Codec>(Source::kChannels);
  }
  return std::nullopt;
}

// Calls body(block) with the samples of kBlockFrames frames of layout.
template <class Body>
ORBELLE_INLINE auto WithSampleBlock(const uint8_t* bytes, PackedLayout layout, Body&& body) {
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    return body(SampleBlock<Frames, kBlockFrames>(bytes), Frames{});
  });
}

// The echo input of kBlockFrames frames of a source, as FillEchoInput forms it where the
// products fit 32 bits.
ORBELLE_KERNEL(void, EchoInputBlock,
               (const uint8_t* __restrict bytes, PackedLayout layout, double a,
                double* __restrict out),
               (bytes, layout, a, out)) {
  WithSampleBlock(bytes, layout, [&](const auto& block, auto) ORBELLE_KERNEL_LAMBDA {
    for (uint32_t k = 0; k < kBlockFrames; ++k) out[k] = Product<true>(block.Mono(k), a);
  });
}

// The dry values of kBlockFrames frames of a source as the tile of its result holds them once
// stored, where the products fit 32 bits; answers how many wrapped.
ORBELLE_KERNEL(uint32_t, DryBlock,
               (const uint8_t* __restrict bytes, PackedLayout layout, double a,
                int32_t* __restrict left, int32_t* __restrict right),
               (bytes, layout, a, left, right)) {
  return WithSampleBlock(bytes, layout, [&](const auto& block, auto frames) ORBELLE_KERNEL_LAMBDA {
    constexpr SumRule kRule = RuleOfLayout(LayoutOfCodec<typename decltype(frames)::Codec>(1));
    uint32_t wrapped = 0;
    for (uint32_t k = 0; k < kBlockFrames; ++k) {
      const int32_t dryL = Product<true>(block.Sample(k, 1), a);
      const int32_t dryR = Product<true>(block.Sample(k, 2), a);
      wrapped += WrapsOnScale<kRangeBits<kRule>>(dryL) + WrapsOnScale<kRangeBits<kRule>>(dryR);
      left[k] = Held<kRule>(dryL);
      right[k] = Held<kRule>(dryR);
    }
    return wrapped;
  });
}

// kBlockFrames frames of sums, as the tile holds them, into the bytes of a result of layout, as
// Put writes them.
ORBELLE_KERNEL(void, PutBlock,
               (uint8_t* __restrict bytes, PackedLayout layout, const int32_t* __restrict left,
                const int32_t* __restrict right),
               (bytes, layout, left, right)) {
  WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    for (uint32_t k = 0; k < kBlockFrames; ++k) frames.Store(bytes, k, left[k], right[k]);
  });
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

// Which of a tap's three products can be other than 0: trunc(x × 0) is 0 for every x, so a
// term with a zero gain is left out.
enum TapTerms { kLeftTerm = 1, kRightTerm = 2, kBackTerm = 4 };

int TermsOf(const TapPlan& tap) {
  return (tap.gainL != 0.0 ? kLeftTerm : 0) | (tap.gainR != 0.0 ? kRightTerm : 0) |
         (tap.gainS != 0.0 ? kBackTerm : 0);
}

// What one tap adds to a frame's left and right sums.
struct TapAdds {
  int32_t left;
  int32_t right;
};

// The adds of frame j, whose echo input is inPhase[j] and, 10 ms later, back[j].
template <int kTerms, bool kInRange, class In>
ORBELLE_INLINE TapAdds AddsAt(const In* inPhase, const In* back, double gainL, double gainR,
                              double gainS, uint32_t j) {
  const int32_t anti = kTerms & kBackTerm ? Product<kInRange>(back[j], gainS) : 0;
  const int32_t toLeft = kTerms & kLeftTerm ? Product<kInRange>(inPhase[j], gainL) : 0;
  const int32_t toRight = kTerms & kRightTerm ? Product<kInRange>(inPhase[j], gainR) : 0;
  return {toLeft + anti, toRight - anti};
}

// The kScaleBits bits a sum keeps in the result: it wrapped when they differ from it.
template <int kScaleBits>
ORBELLE_INLINE int32_t LowBits(int32_t sum) {
  return static_cast<int32_t>(static_cast<uint32_t>(sum) << (32 - kScaleBits)) >> (32 - kScaleBits);
}

// Adds one tap to the first `count` running sums of a tile and answers how many of the sums of
// its first `counted` frames wrapped on the result's scale of kScaleBits bits. inPhase[j] and
// back[j] are the echo input at frame first + j minus the tap's two delays; store(frame,
// channel, sum) answers the sum as the result holds it once stored.
template <int kTerms, bool kInRange, int kScaleBits, class In, class Store>
ORBELLE_INLINE uint32_t AddTap(int32_t* __restrict left, int32_t* __restrict right,
                               const In* __restrict inPhase, const In* __restrict back,
                               const TapPlan& tap, uint32_t first, uint32_t count, uint32_t counted,
                               Store&& store) {
  const double gainL = tap.gainL;
  const double gainR = tap.gainR;
  const double gainS = tap.gainS;
  uint32_t wrapped = 0;
  for (uint32_t j = 0; j < count; ++j) {
    const TapAdds adds = AddsAt<kTerms, kInRange>(inPhase, back, gainL, gainR, gainS, j);
    const int32_t sumL = left[j] + adds.left;
    const int32_t sumR = right[j] + adds.right;
    wrapped +=
        (j < counted) * ((LowBits<kScaleBits>(sumL) != sumL) + (LowBits<kScaleBits>(sumR) != sumR));
    left[j] = store(first + j, 1, sumL);
    right[j] = store(first + j, 2, sumR);
  }
  return wrapped;
}

template <bool kInRange, int kScaleBits = 16, class In, class Store>
ORBELLE_INLINE uint32_t AddTapTerms(int32_t* left, int32_t* right, const In* inPhase,
                                    const In* back, const TapPlan& tap, uint32_t first,
                                    uint32_t count, uint32_t counted, Store&& store) {
  switch (TermsOf(tap)) {
#define ORBELLE_TERMS_CASE(terms)                                                             \
  case terms:                                                                                 \
    return AddTap<terms, kInRange, kScaleBits>(left, right, inPhase, back, tap, first, count, \
                                               counted, store);
    ORBELLE_TERMS_CASE(0)
    ORBELLE_TERMS_CASE(1)
    ORBELLE_TERMS_CASE(2)
    ORBELLE_TERMS_CASE(3)
    ORBELLE_TERMS_CASE(4)
    ORBELLE_TERMS_CASE(5)
    ORBELLE_TERMS_CASE(6)
    ORBELLE_TERMS_CASE(7)
#undef ORBELLE_TERMS_CASE
  }
  return 0;
}

// A whole tile of the result's own frames, the common case, counts without a test a frame.
template <int kScaleBits = 16, class Store>
ORBELLE_INLINE uint32_t AddTapToTile(int32_t* left, int32_t* right, const int32_t* inPhase,
                                     const int32_t* back, const TapPlan& tap, uint32_t counted,
                                     Store&& store) {
  if (counted == kTile) {
    return AddTapTerms<true, kScaleBits>(left, right, inPhase, back, tap, 0, kTile, kTile, store);
  }
  return AddTapTerms<true, kScaleBits>(left, right, inPhase, back, tap, 0, kTile, counted, store);
}

// The tap kernels of the two packed widths, over whole tiles whose first `counted` frames are
// the result's.
ORBELLE_KERNEL(uint32_t, AddTap16,
               (int32_t * left, int32_t* right, const int32_t* inPhase, const int32_t* back,
                const TapPlan& tap, uint32_t counted),
               (left, right, inPhase, back, tap, counted)) {
  return AddTapToTile(left, right, inPhase, back, tap, counted, [](uint32_t, int, int32_t sum) {
    return PackedStereoResult<16>::Stored(0, 0, sum);
  });
}

ORBELLE_KERNEL(uint32_t, AddTap8,
               (int32_t * left, int32_t* right, const int32_t* inPhase, const int32_t* back,
                const TapPlan& tap, uint32_t counted),
               (left, right, inPhase, back, tap, counted)) {
  return AddTapToTile(left, right, inPhase, back, tap, counted, [](uint32_t, int, int32_t sum) {
    return PackedStereoResult<8>::Stored(0, 0, sum);
  });
}

// The same for the 24- and 32-bit results, which both keep the low 24 bits of a sum.
ORBELLE_KERNEL(uint32_t, AddTap24,
               (int32_t * left, int32_t* right, const int32_t* inPhase, const int32_t* back,
                const TapPlan& tap, uint32_t counted),
               (left, right, inPhase, back, tap, counted)) {
  return AddTapToTile<24>(left, right, inPhase, back, tap, counted,
                          [](uint32_t, int, int32_t sum) { return Int24Codec::Kept(sum); });
}

// Several taps at once over a tile, the sums of a group of frames kept in vector registers from
// the first tap to the last instead of stored after each. What a result keeps of a sum between
// two taps is its low 16 bits (16-bit), those without their low byte (8-bit), its low 24 bits
// (24- and 32-bit) or the sum limited to full scale (float). Inside the range of the result's
// scale each of these keeps the sum as it is (an 8-bit result drops the low byte, which the
// group applies after every tap). Held half the range above their value, the sums of a group
// that never leaves the range keep their bits above it at 0, which one OR a sum checks; a group
// where any sum leaves it, counted or not, is added again from its starting sums, each sum kept
// as the result keeps it, wraps and all. Since every sum before the first that leaves the range
// lies inside it and no tap adds 2^30 or more, that first one never passes 32 bits unseen.
//
// A group is as many frames as a set's registers hold doubles twice over: sixteen with AVX-512,
// eight with the others, whose vectors of sixteen the compiler would take apart lane by lane.
// The lanes never cross a call: every function that takes or returns them is inlined.
#pragma GCC diagnostic ignored "-Wpsabi"
template <uint32_t kFrames>
struct GroupWidth;
template <>
struct GroupWidth<8> {
  static constexpr uint32_t kFrames = 8;
  using Lanes = uint32_t __attribute__((vector_size(32)));
  using SignedLanes = int32_t __attribute__((vector_size(32)));
  using DoubleLanes = double __attribute__((vector_size(64)));
};
template <>
struct GroupWidth<16> {
  static constexpr uint32_t kFrames = 16;
  using Lanes = uint32_t __attribute__((vector_size(64)));
  using SignedLanes = int32_t __attribute__((vector_size(64)));
  using DoubleLanes = double __attribute__((vector_size(128)));
};
template <KernelSet kSet>
using GroupWidthOf = GroupWidth<kSet == KernelSet::kAvx512 ? 16 : 8>;
static_assert(kTile % 16 == 0);

// Which products a tap needs: one side and the back copy (a hard pan), both sides from one
// product (a centred tap in front), all three, or none (a silent tap, which a float result
// keeps as the last: its sum is then stored limited).
enum class TapShape : uint8_t { kLeftAndBack, kRightAndBack, kBothSame, kAll, kNone };

// A tap as the group kernel reads it: where in the tile's echo input its two copies start.
struct GroupTap {
  TapPlan plan;
  int64_t inPhaseAt;
  int64_t backAt;
  TapShape shape;
};

TapShape ShapeOf(const TapPlan& plan) {
  if (IsSilent(plan)) return TapShape::kNone;
  if (plan.gainR == 0.0) return TapShape::kLeftAndBack;
  if (plan.gainL == 0.0) return TapShape::kRightAndBack;
  if (plan.gainL == plan.gainR && plan.gainS == 0.0) return TapShape::kBothSame;
  return TapShape::kAll;
}

template <class W>
ORBELLE_INLINE typename W::Lanes LoadLanes(const int32_t* from) {
  typename W::Lanes lanes;
  std::memcpy(&lanes, from, sizeof lanes);
  return lanes;
}

template <class Lanes>
ORBELLE_INLINE void StoreLanes(int32_t* to, Lanes lanes) {
  std::memcpy(to, &lanes, sizeof lanes);
}

// trunc(x × gain) in every lane, as Product<true> forms it.
template <class W>
ORBELLE_INLINE typename W::Lanes ProductLanes(const double* x, double gain) {
  typename W::DoubleLanes lanes;
  std::memcpy(&lanes, x, sizeof lanes);
  return typename W::Lanes(__builtin_convertvector(lanes * gain, typename W::SignedLanes));
}

// What the result keeps of sums inside its range: all of them but an 8-bit result's low byte.
template <SumRule kRule, class Lanes>
ORBELLE_INLINE Lanes StoredLanes(Lanes sum) {
  if constexpr (kRule == SumRule::kHigh8) {
    return sum & ~uint32_t{0xFF};
  } else {
    return sum;
  }
}

// What the result keeps of any sums, as its Stored answers.
template <SumRule kRule, class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE Lanes KeptLanes(Lanes sum) {
  using SignedLanes = typename W::SignedLanes;
  if constexpr (kRule == SumRule::kLimited) {
    const SignedLanes value = SignedLanes(sum);
    const SignedLanes low = value < -kWideFullScale ? SignedLanes{} - kWideFullScale : value;
    return Lanes(low > kWideFullScale - 1 ? SignedLanes{} + (kWideFullScale - 1) : low);
  } else {
    constexpr int kDropped = 32 - kRangeBits<kRule>;
    const Lanes low = Lanes(SignedLanes(sum << kDropped) >> kDropped);
    return kRule == SumRule::kHigh8 ? low & ~uint32_t{0xFF} : low;
  }
}

// What a tap adds to a group's left and right sums.
template <class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE void TapLanes(const GroupTap& tap, const double* input, Lanes& toLeft,
                             Lanes& toRight) {
  const double* inPhase = input + tap.inPhaseAt;
  const double* back = input + tap.backAt;
  switch (tap.shape) {
    case TapShape::kLeftAndBack: {
      const Lanes anti = ProductLanes<W>(back, tap.plan.gainS);
      toLeft = ProductLanes<W>(inPhase, tap.plan.gainL) + anti;
      toRight = -anti;
      return;
    }
    case TapShape::kRightAndBack: {
      const Lanes anti = ProductLanes<W>(back, tap.plan.gainS);
      toLeft = anti;
      toRight = ProductLanes<W>(inPhase, tap.plan.gainR) - anti;
      return;
    }
    case TapShape::kBothSame:
      toLeft = ProductLanes<W>(inPhase, tap.plan.gainL);
      toRight = toLeft;
      return;
    case TapShape::kNone:
      toLeft = Lanes{};
      toRight = Lanes{};
      return;
    case TapShape::kAll:
      break;
  }
  const Lanes anti = ProductLanes<W>(back, tap.plan.gainS);
  toLeft = ProductLanes<W>(inPhase, tap.plan.gainL) + anti;
  toRight = ProductLanes<W>(inPhase, tap.plan.gainR) - anti;
}

// Adds every tap to one group's sums, each held kOffset above its value; answers the OR of
// the sums after every tap.
template <SumRule kRule, class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE Lanes AddTapsToGroup(Lanes& left, Lanes& right, const double* input,
                                    const GroupTap* taps, size_t count) {
  Lanes seen{};
  for (size_t t = 0; t < count; ++t) {
    Lanes toLeft;
    Lanes toRight;
    TapLanes<W>(taps[t], input, toLeft, toRight);
    left = StoredLanes<kRule>(left + toLeft);
    right = StoredLanes<kRule>(right + toRight);
    seen |= left | right;
  }
  return seen;
}

// One tap's sums from the sums the tile holds: a float result's are limited first. A lane of
// wraps counts 1 where a sum leaves the range and the lane is counted.
template <SumRule kRule, class W, class Lanes = typename W::Lanes>
ORBELLE_INLINE Lanes AddWrapping(Lanes held, Lanes add, Lanes counted, Lanes& wraps) {
  const Lanes sum = (kRule == SumRule::kLimited ? KeptLanes<kRule, W>(held) : held) + add;
  wraps += Lanes((sum + kOffset<kRule>) >> kRangeBits<kRule> != 0) & counted;
  return kRule == SumRule::kLimited ? sum : KeptLanes<kRule, W>(sum);
}

// The same taps one after the other from a group's own sums, every sum kept as the result
// keeps it, wraps and all; answers how many of the sums of the counted frames wrapped.
template <SumRule kRule, class W>
ORBELLE_INLINE uint32_t AddTapsWrapping(int32_t* left, int32_t* right, const double* input,
                                        const GroupTap* taps, size_t count, uint32_t counted) {
  using Lanes = typename W::Lanes;
  Lanes lane;
  for (uint32_t k = 0; k < W::kFrames; ++k) lane[k] = k;
  const Lanes inResult = Lanes(lane < counted) & 1;
  Lanes sumL = LoadLanes<W>(left);
  Lanes sumR = LoadLanes<W>(right);
  Lanes wraps{};
  for (size_t t = 0; t < count; ++t) {
    Lanes toLeft;
    Lanes toRight;
    TapLanes<W>(taps[t], input, toLeft, toRight);
    sumL = AddWrapping<kRule, W>(sumL, toLeft, inResult, wraps);
    sumR = AddWrapping<kRule, W>(sumR, toRight, inResult, wraps);
  }
  StoreLanes(left, sumL);
  StoreLanes(right, sumR);
  uint32_t wrapped = 0;
  for (uint32_t k = 0; k < W::kFrames; ++k) wrapped += wraps[k];
  return wrapped;
}

// Taps a pass over a tile adds together: their inputs and the tile's sums are as many streams
// as the processor's prefetchers follow.
constexpr size_t kTapsAPass = 8;

// The taps of a tile whose echo input starts at input, over its kTile sums, of which the first
// `counted` are the result's frames; answers how many of those sums wrapped.
template <SumRule kRule, class W>
ORBELLE_INLINE uint32_t AddTapsToTile(int32_t* left, int32_t* right, const double* input,
                                      const GroupTap* taps, size_t count, uint32_t counted) {
  using Lanes = typename W::Lanes;
  constexpr uint32_t kGroupFrames = W::kFrames;
  // A float result's tile may hold sums beyond full scale, which the next tap reads limited.
  const auto start = [](const int32_t* sums) ORBELLE_KERNEL_LAMBDA {
    const Lanes held = LoadLanes<W>(sums);
    return (kRule == SumRule::kLimited ? KeptLanes<kRule, W>(held) : held) + kOffset<kRule>;
  };
  uint32_t wrapped = 0;
  for (size_t first = 0; first < count; first += kTapsAPass) {
    const GroupTap* pass = taps + first;
    const size_t inPass = std::min(kTapsAPass, count - first);
    for (uint32_t g = 0; g < kTile; g += kGroupFrames) {
      Lanes sumL = start(left + g);
      Lanes sumR = start(right + g);
      const Lanes seen = AddTapsToGroup<kRule, W>(sumL, sumR, input + g, pass, inPass);
      uint32_t outside = 0;
      for (uint32_t k = 0; k < kGroupFrames; ++k) outside |= seen[k];
      if (outside >> kRangeBits<kRule> == 0) [[likely]] {
        StoreLanes(left + g, sumL - kOffset<kRule>);
        StoreLanes(right + g, sumR - kOffset<kRule>);
        continue;
      }
      const uint32_t inGroup = counted > g ? std::min(counted - g, kGroupFrames) : 0;
      wrapped += AddTapsWrapping<kRule, W>(left + g, right + g, input + g, pass, inPass, inGroup);
    }
  }
  return wrapped;
}

ORBELLE_KERNEL_PER_SET(uint32_t, AddTaps,
                       (SumRule rule, int32_t* left, int32_t* right, const double* input,
                        const GroupTap* taps, size_t count, uint32_t counted),
                       (rule, left, right, input, taps, count, counted)) {
  using W = GroupWidthOf<kSet>;
  switch (rule) {
    case SumRule::kLow16:
      return AddTapsToTile<SumRule::kLow16, W>(left, right, input, taps, count, counted);
    case SumRule::kHigh8:
      return AddTapsToTile<SumRule::kHigh8, W>(left, right, input, taps, count, counted);
    case SumRule::kLow24:
      return AddTapsToTile<SumRule::kLow24, W>(left, right, input, taps, count, counted);
    case SumRule::kLimited:
      break;
  }
  return AddTapsToTile<SumRule::kLimited, W>(left, right, input, taps, count, counted);
}

// Packed and wide integer results store without touching memory, so their kernels run over
// whole tiles; any other result stores into its frames and must keep to the tile's own.
template <class Result>
uint32_t AddTapWraps(Result& result, bool inRange, int32_t* left, int32_t* right,
                     const int32_t* inPhase, const int32_t* back, const TapPlan& tap,
                     uint32_t first, uint32_t count) {
  if constexpr (std::is_same_v<Result, PackedStereoResult<16>>) {
    if (inRange) return AddTap16(left, right, inPhase, back, tap, count);
  } else if constexpr (std::is_same_v<Result, PackedStereoResult<8>>) {
    if (inRange) return AddTap8(left, right, inPhase, back, tap, count);
  } else if constexpr (std::is_same_v<Result, WideStereoResult<Int24Codec>> ||
                       std::is_same_v<Result, WideStereoResult<Int32Codec>>) {
    if (inRange) return AddTap24(left, right, inPhase, back, tap, count);
  }
  auto store = [&](uint32_t frame, int channel, int32_t sum) {
    return result.Stored(frame, channel, sum);
  };
  constexpr int kScale = Result::kScaleBits;
  if (inRange)
    return AddTapTerms<true, kScale>(left, right, inPhase, back, tap, first, count, count, store);
  return AddTapTerms<false, kScale>(left, right, inPhase, back, tap, first, count, count, store);
}

// Adds one tap to a tile's sums and counts the sums that wrapped in the tile's frames, which lie
// in one block of the wrap record.
template <class Result>
void AddTapTo(Result& result, bool inRange, int32_t* left, int32_t* right, const int32_t* inPhase,
              const int32_t* back, const TapPlan& tap, uint32_t first, uint32_t count) {
  result.AddWraps(first,
                  AddTapWraps(result, inRange, left, right, inPhase, back, tap, first, count));
}

// Adds every tap to a whole tile at once; input is the echo input at the tile's first frame
// minus the farthest delay.
template <class Result>
void AddGroupedTaps(Result& result, int32_t* left, int32_t* right, const double* input,
                    const std::vector<GroupTap>& taps, uint32_t first, uint32_t count) {
  if constexpr (constexpr std::optional<SumRule> rule = SumRuleOf<Result>()) {
    result.AddWraps(first, AddTaps(*rule, left, right, input, taps.data(), taps.size(), count));
  }
}

// The widest window of echo input a thread keeps; past it each tap fills its own.
constexpr int64_t kMaxWindowSpread = 1 << 20;
constexpr uint32_t kMinSegment = 1 << 16;

// What one walk over the frames adds: the dry values (or what the result holds already), then
// each tap in order.
struct Walk {
  std::vector<TapPlan> taps;
  double a;
  bool withDry;
  bool inRange;     // every product fits 32 bits and no sum can overflow
  int64_t nearest;  // the smallest of the taps' delays
  int64_t spread;   // the largest minus the smallest
};

Walk PlanWalk(const EchoTap* taps, size_t count, const CWaveBuffer& source,
              const CWaveBuffer& result, int inputLevel, bool withDry) {
  const uint32_t rate = source.SampleRate();
  // A silent tap before another reads and keeps what it reads, which the next one reads again;
  // only as the last of a float result's does it change what is stored.
  const bool keepsLastSilent = result.Kind() == SampleKind::kFloat;
  Walk walk{{}, inputLevel / 100.0, withDry, true, 0, 0};
  double largestGain = 0;
  for (size_t k = 0; k < count; ++k) {
    const TapPlan plan = PlanOf(taps[k], rate);
    if (IsSilent(plan) && !(keepsLastSilent && k + 1 == count)) continue;
    walk.taps.push_back(plan);
    largestGain = std::max(
        {largestGain, std::fabs(plan.gainL), std::fabs(plan.gainR), std::fabs(plan.gainS)});
  }
  // Echo inputs stay within full scale × |a|: products below 2^29 keep every sum inside 32 bits.
  walk.inRange = source.FullScale() * std::fabs(walk.a) * largestGain < 536870912.0;
  if (!walk.taps.empty()) {
    int64_t farthest = walk.taps[0].backDelay;
    walk.nearest = walk.taps[0].inPhaseDelay;
    for (const TapPlan& tap : walk.taps) {
      walk.nearest = std::min({walk.nearest, tap.inPhaseDelay, tap.backDelay});
      farthest = std::max({farthest, tap.inPhaseDelay, tap.backDelay});
    }
    walk.spread = farthest - walk.nearest;
  }
  return walk;
}

// Writes a tile's sums, already as stored, into its first count frames.
template <class Result>
void PutSums(Result& result, uint32_t tile, uint32_t count, const int32_t* left,
             const int32_t* right) {
  uint32_t j = 0;
  if constexpr (constexpr std::optional<PackedLayout> layout = ResultLayoutOf<Result>()) {
    for (; j + kBlockFrames <= count; j += kBlockFrames) {
      PutBlock(result.FramesAt(tile + j, kBlockFrames), *layout, left + j, right + j);
    }
  }
  for (; j < count; ++j) result.Put(tile + j, left[j], right[j]);
}

// The running sums of a tile before the first tap: the dry values (or what the result holds)
// as stored, or as they are where the tile holds a float result's sums (held), and 0 past the
// tile's `count` frames.
template <class Source, class Result>
void StartSums(const Walk& walk, const Source& source, Result& result, bool held, uint32_t tile,
               uint32_t count, int32_t* left, int32_t* right) {
  const uint32_t sourceFrames = source.Frames();
  const uint32_t inSource = sourceFrames > tile ? std::min(count, sourceFrames - tile) : 0;
  const bool inRange = std::fabs(walk.a) <= LargestPlainInputGain(source.FullScale());
  uint32_t wrapped = 0;
  uint32_t j = 0;
  if constexpr (constexpr std::optional<PackedLayout> layout = BlockLayoutOf<Source, Result>()) {
    // A float result's dry values go to the tile as they are only where it holds them.
    if (walk.withDry && inRange && (held || !Result::kStoredWrites)) {
      for (; j + kBlockFrames <= inSource; j += kBlockFrames) {
        wrapped +=
            DryBlock(source.FramesAt(tile + j, kBlockFrames), *layout, walk.a, left + j, right + j);
      }
    }
  }
  for (; j < count; ++j) {
    const uint32_t frame = tile + j;
    int32_t dryL = 0;
    int32_t dryR = 0;
    if (!walk.withDry) {
      dryL = result.Get(frame, 1);
      dryR = result.Get(frame, 2);
    } else if (j < inSource) {
      const int32_t sourceL = source.At(frame, 1);
      const int32_t sourceR = source.Stereo() ? source.At(frame, 2) : sourceL;
      dryL = inRange ? Product<true>(sourceL, walk.a) : Product<false>(sourceL, walk.a);
      dryR = inRange ? Product<true>(sourceR, walk.a) : Product<false>(sourceR, walk.a);
    }
    wrapped += WrapsOnScale<Result::kScaleBits>(dryL) + WrapsOnScale<Result::kScaleBits>(dryR);
    left[j] = held ? dryL : result.Stored(frame, 1, dryL);
    right[j] = held ? dryR : result.Stored(frame, 2, dryR);
  }
  result.AddWraps(tile, wrapped);
  std::fill(left + count, left + kTile, 0);
  std::fill(right + count, right + kTile, 0);
}

template <class Source, class Result>
void WalkFrames(const Walk& walk, const Source& source, Result& result, uint32_t first,
                uint32_t last) {
  const bool windowed = walk.spread <= kMaxWindowSpread;
  const uint32_t segment =
      windowed ? std::max<uint32_t>(kMinSegment, static_cast<uint32_t>(walk.spread)) : kTile;
  // A short range needs no more than its own frames' window.
  const uint32_t longest = std::min(segment, last - first);
  const size_t windowFrames = windowed && !walk.taps.empty() ? longest + walk.spread + kTile : 0;
  // A result the kernels know adds all taps of a tile at once, reading the echo input as
  // doubles, and is written once the tile's last tap is added.
  const bool grouped = SumRuleOf<Result>() && windowed && walk.inRange;
  const bool held = grouped && Result::kStoredWrites;
  std::vector<int32_t> window(grouped ? 0 : windowFrames);
  // Every segment fills its window whole, so it starts without a fill of its own.
  const auto exactWindow = std::make_unique_for_overwrite<double[]>(grouped ? windowFrames : 0);
  std::vector<int32_t> inPhase(windowed ? 0 : kTile);
  std::vector<int32_t> back(windowed ? 0 : kTile);
  int32_t left[kTile];
  int32_t right[kTile];
  const int64_t farthest = walk.nearest + walk.spread;
  std::vector<GroupTap> groupTaps;
  if (grouped) {
    for (const TapPlan& tap : walk.taps) {
      groupTaps.push_back(
          {tap, farthest - tap.inPhaseDelay, farthest - tap.backDelay, ShapeOf(tap)});
    }
  }
  for (uint32_t from = first; from < last;) {
    const uint32_t to = from + std::min(segment, last - from);
    // Past the frames that [from, to) reads, a window of the source may hold nothing.
    const auto end = static_cast<uint32_t>(std::clamp<int64_t>(to - walk.nearest, 0, UINT32_MAX));
    // window[j] is the echo input at frame from − farthest + j.
    const auto windowStart = static_cast<uint32_t>(from - farthest);
    if (grouped) {
      FillEchoInput(source, walk.a, windowStart, static_cast<uint32_t>(windowFrames),
                    exactWindow.get(), end);
    } else if (windowFrames != 0) {
      FillEchoInput(source, walk.a, windowStart, static_cast<uint32_t>(windowFrames), window.data(),
                    end);
    }
    // Tiles end at multiples of kTile, so that each lies in one block of the wrap record.
    for (uint32_t tile = from, count = 0; tile < to; tile += count) {
      count = static_cast<uint32_t>(std::min<uint64_t>(to, (uint64_t{tile} / kTile + 1) * kTile) -
                                    tile);
      StartSums(walk, source, result, held, tile, count, left, right);
      if (grouped) {
        AddGroupedTaps(result, left, right, exactWindow.get() + (tile - from), groupTaps, tile,
                       count);
      }
      for (const TapPlan& tap : grouped ? std::span<const TapPlan>() : std::span(walk.taps)) {
        const int32_t* x1;
        const int32_t* x2;
        if (windowed) {
          x1 = window.data() + (tile - from) + (farthest - tap.inPhaseDelay);
          x2 = window.data() + (tile - from) + (farthest - tap.backDelay);
        } else {
          FillEchoInput(source, walk.a, static_cast<uint32_t>(tile - tap.inPhaseDelay), kTile,
                        inPhase.data(), end);
          FillEchoInput(source, walk.a, static_cast<uint32_t>(tile - tap.backDelay), kTile,
                        back.data(), end);
          x1 = inPhase.data();
          x2 = back.data();
        }
        AddTapTo(result, walk.inRange, left, right, x1, x2, tap, tile, count);
      }
      if (!Result::kStoredWrites || held) PutSums(result, tile, count, left, right);
    }
    from = to;
  }
}

// Runs the walk over frames [first, last) of result, spread over the render threads.
void RunWalk(const Walk& walk, const CWaveBuffer& source, CWaveBuffer& result, uint32_t first,
             uint32_t last) {
  WithFrameAccess(source, result, [&](auto in, auto out) {
    ForEachFrameRange(last - first, kRenderRangeFrames, [&](uint32_t from, uint32_t to) {
      auto writer = out;
      WalkFrames(walk, in, writer, first + from, first + to);
    });
  });
}

// The text moves on in at least this many walks (or as many as there are taps).
constexpr size_t kFewestProgressSteps = 8;

// A walk covers at most this many frames times taps on each thread: about a quarter of a second
// on one core without vector kernels, a tenth of that with them.
constexpr uint64_t kStepFrameTaps = uint64_t{1} << 27;

}  // namespace

size_t EchoProgressSteps(uint32_t frames, size_t taps, unsigned threads) {
  const size_t fewest = std::clamp<size_t>(taps, 1, kFewestProgressSteps);
  const uint64_t work = uint64_t{frames} * std::max<size_t>(taps, 1);
  const uint64_t perStep = kStepFrameTaps * std::max(threads, 1u);
  const uint64_t byWork = (work + perStep - 1) / perStep;
  return static_cast<size_t>(std::max<uint64_t>(fewest, byWork));
}

void EchoTap::Mix(const CWaveBuffer& source, CWaveBuffer& result, int inputLevel) const {
  if (source.Channels() != 1 && source.Channels() != 2) return;
  const Walk walk = PlanWalk(this, 1, source, result, inputLevel, false);
  RunWalk(walk, source, result, 0, result.FrameCount());
}

uint32_t CEchoTapArray::LongestDelay(uint32_t sampleRate) const {
  int32_t longest = 0;
  for (const EchoTap& tap : *this) {
    longest = std::max(longest, TruncateToInt32((tap.delayMs / 1000.0) * sampleRate));
  }
  return static_cast<uint32_t>(longest);
}

uint32_t CEchoTapArray::Reach(uint32_t sampleRate) const {
  int64_t farthest = 0;
  for (const EchoTap& tap : *this) farthest = std::max(farthest, PlanOf(tap, sampleRate).backDelay);
  return static_cast<uint32_t>(farthest);
}

void CEchoTapArray::RenderWindow(const CWaveBuffer& source, CWaveBuffer& result,
                                 int inputLevel) const {
  if (source.Channels() != 1 && source.Channels() != 2) return;
  const Walk walk = PlanWalk(data(), size(), source, result, inputLevel, true);
  RunWalk(walk, source, result, result.WindowFirst(), result.WindowFirst() + result.WindowFrames());
}

bool CEchoTapArray::Render(const CWaveBuffer& source, CWaveBuffer& result, ProgressText* progress,
                           int inputLevel) const {
  if (!result.ResizeFrames(source.FrameCount() + LongestDelay(source.SampleRate()))) return false;

  if (progress != nullptr) progress->SetText(Counter(0, size()));
  const bool echoes = source.Channels() == 1 || source.Channels() == 2;
  const Walk walk = PlanWalk(data(), size(), source, result, inputLevel, true);
  // Every tap is an equal share of the work, so after step s of the walk the text counts the
  // taps whose share is done, in the order the passes would have counted them.
  const uint32_t frames = result.FrameCount();
  const size_t steps = EchoProgressSteps(frames, size(), RenderThreads());
  size_t shown = 0;
  for (size_t step = 0; step < steps; ++step) {
    const auto from = static_cast<uint32_t>(uint64_t{frames} * step / steps);
    const auto to = static_cast<uint32_t>(uint64_t{frames} * (step + 1) / steps);
    if (echoes) RunWalk(walk, source, result, from, to);
    for (const size_t done = size() * (step + 1) / steps; shown < done; ++shown) {
      if (progress != nullptr) progress->SetText(Counter(shown + 1, size()));
    }
  }
  if (progress != nullptr) progress->SetText("");
  return true;
}
