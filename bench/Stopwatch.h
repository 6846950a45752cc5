// Timing helpers: the best of several timed runs, and the median and spread of paired ones.
#pragma once

#include <functional>
#include <vector>

// Seconds of the fastest run: at least three runs and half a second in all, fewer when a
// single run is long. A run that answers false ends the runs.
double BestSeconds(const std::function<void()>& prepare, const std::function<bool()>& run);

// The middle value (the mean of the middle two for an even count); 0 for none.
double Median(std::vector<double> values);
// (largest - smallest) / median: how far the runs of one row disagree.
double Spread(const std::vector<double>& values);
