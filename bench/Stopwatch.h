// The best of several timed runs, each after an untimed preparation.
#pragma once

#include <functional>

// Seconds of the fastest run: at least three runs and half a second in all, fewer when a
// single run is long. A run that answers false ends the runs.
double BestSeconds(const std::function<void()>& prepare, const std::function<bool()>& run);
