// The choice of the kernels' instruction set: from ORBELLE_KERNELS and the processor at start,
// from UseKernelSet after.
#include "render/VectorKernel.h"

#include <atomic>
#include <cstdlib>

namespace {

struct Named {
  KernelSet set;
  const char* name;
};
constexpr Named kNames[] = {
    {KernelSet::kBaseline, "baseline"}, {KernelSet::kAvx2, "avx2"}, {KernelSet::kAvx512, "avx512"}};

bool ProcessorRuns(KernelSet set) {
#if defined(__x86_64__)
  switch (set) {
    case KernelSet::kAvx512:
      // All four are needed because the avx512 copies are compiled for all four together.
      return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
             __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    case KernelSet::kAvx2:
      return __builtin_cpu_supports("avx2");
    case KernelSet::kBaseline:
      break;
  }
#endif
  // Off x86-64 every set comes straight here, so only the baseline passes.
  return set == KernelSet::kBaseline;
}

std::atomic<KernelSet>& Active() {
  // Initialized on the first call, even when several threads make it at once; a later change to
  // the variable has no effect.
  static std::atomic<KernelSet> active{StartingKernelSet(std::getenv("ORBELLE_KERNELS"),
                                                         ProcessorRuns(KernelSet::kAvx2),
                                                         ProcessorRuns(KernelSet::kAvx512))};
  return active;
}

}  // namespace

std::optional<KernelSet> KernelSetNamed(std::string_view name) {
  // The match is exact and case-sensitive: "AVX2" names nothing.
  for (const Named& named : kNames) {
    if (name == named.name) return named.set;
  }
  return std::nullopt;
}

const char* KernelSetName(KernelSet set) {
  for (const Named& named : kNames) {
    if (named.set == set) return named.name;
  }
  return "";
}

KernelSet StartingKernelSet(const char* requested, bool avx2, bool avx512) {
  const KernelSet widest = avx512 && avx2 ? KernelSet::kAvx512
                           : avx2         ? KernelSet::kAvx2
                                          : KernelSet::kBaseline;
  // A null request and an unknown name both end as nullopt, which selects the widest set.
  const std::optional<KernelSet> named =
      requested != nullptr ? KernelSetNamed(requested) : std::nullopt;
  // The minimum relies on KernelSet listing its sets from narrowest to widest: "avx512" where only
  // AVX2 runs gives kAvx2, and "baseline" stays the baseline.
  return named ? std::min(*named, widest) : widest;
}

bool KernelSetSupported(KernelSet set) { return ProcessorRuns(set); }

bool UseKernelSet(KernelSet set) {
  // Tested before the store, since a kernel called in a set the processor lacks would execute
  // illegal instructions.
  if (!ProcessorRuns(set)) return false;
  Active().store(set, std::memory_order_relaxed);
  return true;
}

KernelSet ActiveKernelSet() { return Active().load(std::memory_order_relaxed); }
