// What the reference's render steps share: truncation, the source as one signal, and storing
// a result frame.
#pragma once

#include <cstdint>

#include "reference/ReferenceEffects.h"

namespace reference {

// Every value the tests generate stays far inside the int32 range, so a plain cast is the
// truncation toward zero the render steps ask for.
inline int32_t Trunc(double value) { return static_cast<int32_t>(value); }

inline bool IsMonoOrStereo(const RefWave& wave) { return wave.channels == 1 || wave.channels == 2; }

// The source as one signal: a stereo frame's halves are truncated before they are added.
inline int32_t MonoAt(const RefWave& source, int64_t frame) {
  if (source.channels == 1) return source.Get(frame, 1);
  return source.Get(frame, 1) / 2 + source.Get(frame, 2) / 2;
}

inline void PutLeftRight(RefWave& result, uint32_t frame, int32_t left, int32_t right) {
  result.Put(frame, left, 1);
  result.Put(frame, right, 2);
}

}  // namespace reference
