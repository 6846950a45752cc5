// A render step on a thread of its own while the user-interface thread goes on serving the
// audio sink, the timers and the paints; only the user's input waits until it is done.
#pragma once

#include <functional>

#include "render/RenderContext.h"

class Reporter;

// Runs render on a worker thread and returns its answer once it has finished. progress (may be
// null) and reporter are only ever used on the calling thread: the worker's texts reach
// progress as they come, its messages reach reporter after it has finished, in their order.
bool RenderInBackground(const std::function<bool(RenderContext&)>& render, ProgressText* progress,
                        Reporter& reporter);
