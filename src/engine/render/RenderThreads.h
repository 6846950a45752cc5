// How many threads a render step spreads its frames over, and the spreading itself. Every
// render step computes each frame on its own, so the bytes never depend on the count.
#pragma once

#include <cstdint>
#include <functional>

// 0 (the default) means one thread per core, up to kMaxRenderThreads.
void SetRenderThreads(unsigned count);
unsigned RenderThreads();

inline constexpr unsigned kMaxRenderThreads = 16;

// Below this many frames a range is not worth a thread of its own.
inline constexpr uint32_t kRenderRangeFrames = 1 << 16;

// Calls body(first, last) for consecutive ranges that together cover [0, frames), each range at
// least minimumRange frames long except a shorter whole, on up to RenderThreads() threads at
// once. Returns when every range is done.
void ForEachFrameRange(uint32_t frames, uint32_t minimumRange,
                       const std::function<void(uint32_t first, uint32_t last)>& body);
