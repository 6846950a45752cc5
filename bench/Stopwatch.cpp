// Repeated timing with the steady clock, and what the paired benchmarks make of their runs.
#include "Stopwatch.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

namespace {
constexpr int kMinRuns = 3;
constexpr int kMaxRuns = 15;
constexpr double kEnoughSeconds = 0.5;
constexpr double kLongRunSeconds = 10.0;
}  // namespace

// Runs of 0.2 s stop after the third, at 0.6 s in all; runs of 0.01 s never reach half a second
// and stop at kMaxRuns.
double BestSeconds(const std::function<void()>& prepare, const std::function<bool()>& run) {
  double best = 0;
  double total = 0;
  for (int runs = 0; runs < kMaxRuns; ++runs) {
    // Outside the timed stretch, so setting up costs the result nothing.
    prepare();
    const auto start = std::chrono::steady_clock::now();
    const bool goOn = run();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    best = runs == 0 ? seconds : std::min(best, seconds);
    total += seconds;
    // Checked after the time is taken, so a run that answers false still counts towards the best.
    if (!goOn || seconds > kLongRunSeconds) break;
    if (runs + 1 >= kMinRuns && total >= kEnoughSeconds) break;
  }
  return best;
}

// Takes a copy because nth_element reorders it.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  const size_t middle = values.size() / 2;
  std::nth_element(values.begin(), values.begin() + middle, values.end());
  const double upper = values[middle];
  if (values.size() % 2 == 1) return upper;
  // Everything before the middle is now no larger than it, so the largest there is the lower
  // middle value: {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5.
  return (*std::max_element(values.begin(), values.begin() + middle) + upper) / 2;
}

// {9, 10, 12} gives 3 / 10 = 0.3.
double Spread(const std::vector<double>& values) {
  const double median = Median(values);
  if (values.empty() || median <= 0) return 0;
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  return (*high - *low) / median;
}
