// The cells of the whole-process tables: medians of paired runs and their ratios.
#pragma once

#include <string>
#include <vector>

// The median in milliseconds, or "-" for no runs.
std::string Milliseconds(const std::vector<double>& runs);
// The ratio of the medians, or "-" when either has no runs.
std::string Ratio(const std::vector<double>& runs, const std::vector<double>& yardstick);
// The largest spread of any of the slots' runs, in percent.
double LargestSpreadPercent(const std::vector<std::vector<double>>& slots);
