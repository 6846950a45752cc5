// The vector kernels' instruction sets, chosen at one place and overridable, and the walk that
// hands the kernels whole blocks of frames.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "audio/WrapRecord.h"

// Every set performs the same IEEE operations on each element (the build never contracts or
// reorders them), so every set gives the same bytes; only the width of the vectors differs.
enum class KernelSet { kBaseline, kAvx2, kAvx512 };

// "baseline", "avx2" or "avx512"; nothing for any other name.
std::optional<KernelSet> KernelSetNamed(std::string_view name);
const char* KernelSetName(KernelSet set);

// The set the program starts with: the one the variable ORBELLE_KERNELS names (its text is
// requested), the widest the processor runs, and never wider than that.
KernelSet StartingKernelSet(const char* requested, bool avx2, bool avx512);

// Whether this processor runs the set; the baseline always.
bool KernelSetSupported(KernelSet set);
// The set every kernel runs in from now on, for the tests and the bench. Returns false and
// changes nothing when the processor cannot run it.
bool UseKernelSet(KernelSet set);
KernelSet ActiveKernelSet();

// Defines the kernel name(parameters), returning type, as a function whose body follows:
//
//   ORBELLE_KERNEL(void, Halve, (const int16_t* __restrict in, int16_t* __restrict out),
//                  (in, out)) {
//     for (uint32_t k = 0; k < kBlockFrames; ++k) out[k] = in[k] / 2;
//   }
//
// The body is compiled once for each set, each copy a function of its own with the kernel's
// parameters (and their __restrict, which the vectorizer needs); a call of name runs the copy
// of the active set. UseKernelSet lets only sets the processor runs become active, which is each
// copy's one precondition: AVX-512 F, BW, VL and DQ for avx512 (whose copy works on whole
// 512-bit vectors), AVX2 for avx2, and for the baseline nothing beyond the SSE2 of every x86-64
// processor.
// ORBELLE_KERNEL_PER_SET defines a kernel the same way whose body is a template on the set its
// copy runs in, for a body that picks its vector width by the set. ORBELLE_KERNEL_TEMPLATE
// defines one that is a template itself, its head (`template <class Formula>`) given first, for
// a scaffold that makes a kernel of each formula it is handed.
#if defined(__x86_64__)
#define ORBELLE_AVX2_TARGET gnu::target("avx2")
#define ORBELLE_AVX512_TARGET \
  gnu::target("avx512f,avx512bw,avx512vl,avx512dq,prefer-vector-width=512")
#define ORBELLE_KERNEL_COPIES(head, type, name, parameters, arguments, baseline, avx2, avx512) \
  head [[gnu::noinline]] type name##InBaseline parameters { return baseline arguments; }       \
  head [[gnu::noinline, ORBELLE_AVX2_TARGET]] type name##InAvx2 parameters {                   \
    return avx2 arguments;                                                                     \
  }                                                                                            \
  head [[gnu::noinline, ORBELLE_AVX512_TARGET]] type name##InAvx512 parameters {               \
    return avx512 arguments;                                                                   \
  }                                                                                            \
  head inline type name parameters {                                                           \
    switch (ActiveKernelSet()) {                                                               \
      case KernelSet::kAvx512:                                                                 \
        return name##InAvx512 arguments;                                                       \
      case KernelSet::kAvx2:                                                                   \
        return name##InAvx2 arguments;                                                         \
      case KernelSet::kBaseline:                                                               \
        break;                                                                                 \
    }                                                                                          \
    return name##InBaseline arguments;                                                         \
  }
#define ORBELLE_KERNEL(type, name, parameters, arguments)                                        \
  [[gnu::always_inline]] inline type name##Body parameters;                                      \
  ORBELLE_KERNEL_COPIES(, type, name, parameters, arguments, name##Body, name##Body, name##Body) \
  [[gnu::always_inline]] inline type name##Body parameters
#define ORBELLE_KERNEL_TEMPLATE(head, type, name, parameters, arguments)                 \
  head [[gnu::always_inline]] inline type name##Body parameters;                         \
  ORBELLE_KERNEL_COPIES(head, type, name, parameters, arguments, name##Body, name##Body, \
                        name##Body)                                                      \
  head [[gnu::always_inline]] inline type name##Body parameters
#define ORBELLE_KERNEL_PER_SET(type, name, parameters, arguments)                              \
  template <KernelSet kSet>                                                                    \
  [[gnu::always_inline]] inline type name##Body parameters;                                    \
  ORBELLE_KERNEL_COPIES(, type, name, parameters, arguments, name##Body<KernelSet::kBaseline>, \
                        name##Body<KernelSet::kAvx2>, name##Body<KernelSet::kAvx512>)          \
  template <KernelSet kSet>                                                                    \
  [[gnu::always_inline]] inline type name##Body parameters
#else
#define ORBELLE_KERNEL(type, name, parameters, arguments) \
  [[gnu::always_inline]] inline type name parameters
#define ORBELLE_KERNEL_TEMPLATE(head, type, name, parameters, arguments) \
  head [[gnu::always_inline]] inline type name parameters
#define ORBELLE_KERNEL_PER_SET(type, name, parameters, arguments)                    \
  template <KernelSet kSet>                                                          \
  [[gnu::always_inline]] inline type name##Body parameters;                          \
  inline type name parameters { return name##Body<KernelSet::kBaseline> arguments; } \
  template <KernelSet kSet>                                                          \
  [[gnu::always_inline]] inline type name##Body parameters
#endif

// Marks a lambda in a kernel's body, between its parameters and its body: inlined into each copy,
// it is compiled for that copy's set (a lambda called on its own would have the baseline's).
#define ORBELLE_KERNEL_LAMBDA __attribute__((always_inline))

// Frames a block kernel covers: a fixed count lets the compiler vectorize without a tail.
inline constexpr uint32_t kBlockFrames = 64;
static_assert(WrapRecord::kBlockFrames % kBlockFrames == 0);

// Covers [first, last): block(frame) for whole blocks inside [low, high), each named by its
// first frame and none straddling a block of the wrap record, and plain(from, to) for the
// frames between and around them. The blocks start where the range does, so that a short
// range that starts between multiples of kBlockFrames still runs in blocks.
template <class Plain, class Block>
void ForEachBlock(uint32_t first, uint32_t last, uint32_t low, uint32_t high, Plain&& plain,
                  Block&& block) {
  const uint32_t from = std::min(last, std::max(low, first));
  const uint32_t end = std::max(from, std::min(last, high));
  plain(first, from);
  uint32_t at = from;
  while (end - at >= kBlockFrames) {
    const uint64_t recordEnd =
        (uint64_t{at} / WrapRecord::kBlockFrames + 1) * WrapRecord::kBlockFrames;
    if (recordEnd - at < kBlockFrames) {
      plain(at, static_cast<uint32_t>(recordEnd));
      at = static_cast<uint32_t>(recordEnd);
      continue;
    }
    for (; uint64_t{at} + kBlockFrames <= std::min<uint64_t>(end, recordEnd); at += kBlockFrames)
      block(at);
  }
  plain(at, last);
}
