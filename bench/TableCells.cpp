// Table cells from paired runs.
#include "TableCells.h"

#include <algorithm>
#include <cstdio>

#include "Stopwatch.h"

namespace {

// snprintf cuts a text longer than 31 characters instead of overrunning the buffer.
std::string Formatted(const char* format, double value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Runs are in seconds: {0.010, 0.012, 0.020} gives "12.0".
std::string Milliseconds(const std::vector<double>& runs) {
  return runs.empty() ? "-" : Formatted("%.1f", Median(runs) * 1e3);
}

// Above 1 means slower than the yardstick: medians of 0.5 and 0.2 s give "2.50".
std::string Ratio(const std::vector<double>& runs, const std::vector<double>& yardstick) {
  return runs.empty() || yardstick.empty() ? "-"
                                           : Formatted("%.2f", Median(runs) / Median(yardstick));
}

// A slot without runs has a spread of 0, so it never decides the result.
double LargestSpreadPercent(const std::vector<std::vector<double>>& slots) {
  double spread = 0;
  for (const std::vector<double>& runs : slots) spread = std::max(spread, Spread(runs));
  return spread * 100;
}
