// How many threads a render step spreads its frames over, and the spreading itself. Every
// render step computes each frame on its own, so the bytes never depend on the count.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

inline constexpr unsigned kMaxRenderThreads = 16;

// count threads from now on; 0 (the default) means one per usable core, up to
// kMaxRenderThreads. A count given is used as given, up to kMaxRenderThreads.
void SetRenderThreads(unsigned count);
unsigned RenderThreads();

// A thread count as the user writes it (--threads, ORBELLE_THREADS): a whole number from 1 to
// kMaxRenderThreads. Returns false for anything else.
bool ParseThreadCount(const std::string& text, unsigned& count);

// The count ORBELLE_THREADS gives the desktop program; 0 when it is unset or not a count.
unsigned EnvironmentThreadCount();

// Below this many frames a range is not worth a thread of its own.
inline constexpr uint32_t kRenderRangeFrames = 1 << 16;

// Calls body(first, last) for consecutive ranges that together cover [0, frames), each range at
// least minimumRange frames long except a shorter whole, on up to RenderThreads() threads at
// once; with one thread, on the calling thread alone. Returns when every range is done; an
// exception that body throws on any thread stops the hand-out and is thrown again here once
// every thread has finished. The helper threads are started when first wanted and kept; callers
// on several threads at once, and bodies that call this again, share them.
void ForEachFrameRange(uint32_t frames, uint32_t minimumRange,
                       const std::function<void(uint32_t first, uint32_t last)>& body);
