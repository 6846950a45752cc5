// Repeated timing with the steady clock.
#include "Stopwatch.h"

#include <algorithm>
#include <chrono>

namespace {
constexpr int kMinRuns = 3;
constexpr int kMaxRuns = 15;
constexpr double kEnoughSeconds = 0.5;
constexpr double kLongRunSeconds = 10.0;
}  // namespace

double BestSeconds(const std::function<void()>& prepare, const std::function<bool()>& run) {
  double best = 0;
  double total = 0;
  for (int runs = 0; runs < kMaxRuns; ++runs) {
    prepare();
    const auto start = std::chrono::steady_clock::now();
    const bool goOn = run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = runs == 0 ? seconds : std::min(best, seconds);
    total += seconds;
    if (!goOn || seconds > kLongRunSeconds) break;
    if (runs + 1 >= kMinRuns && total >= kEnoughSeconds) break;
  }
  return best;
}
