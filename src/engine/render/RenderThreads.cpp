// A render step's frames handed out in ranges to a few short-lived threads.
#include "render/RenderThreads.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

namespace {

std::atomic<unsigned> g_requestedThreads{0};

// More ranges than threads, so that a thread slowed by a busy machine holds up little.
constexpr uint32_t kRangesPerThread = 4;

}  // namespace

void SetRenderThreads(unsigned count) { g_requestedThreads = count; }

unsigned RenderThreads() {
  unsigned count = g_requestedThreads;
  if (count == 0) count = std::thread::hardware_concurrency();
  return std::clamp(count, 1u, kMaxRenderThreads);
}

void ForEachFrameRange(uint32_t frames, uint32_t minimumRange,
                       const std::function<void(uint32_t first, uint32_t last)>& body) {
  const uint32_t threads = std::min<uint32_t>(RenderThreads(), frames / std::max(minimumRange, 1u));
  if (threads <= 1) {
    if (frames > 0) body(0, frames);
    return;
  }
  const uint32_t rangeCount = threads * kRangesPerThread;
  const uint32_t rangeLength = std::max(minimumRange, (frames + rangeCount - 1) / rangeCount);
  std::atomic<uint32_t> nextRange{0};
  auto work = [&] {
    for (;;) {
      const uint64_t first = uint64_t{nextRange++} * rangeLength;
      if (first >= frames) return;
      body(static_cast<uint32_t>(first),
           static_cast<uint32_t>(std::min<uint64_t>(first + rangeLength, frames)));
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  try {
    while (helpers.size() + 1 < threads) helpers.emplace_back(work);
  } catch (const std::system_error&) {
    // Fewer helpers than wished for: the ranges still all get done, only more slowly.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
}
