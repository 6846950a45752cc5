// Reading a source as one signal, and the refusal of sources that are neither mono nor stereo.
#pragma once

#include <cstdint>

#include "audio/WaveBuffer.h"

class Reporter;

// A stereo frame as one signal: each half truncated toward zero before the two are added.
inline int32_t MonoMix(int32_t left, int32_t right) { return left / 2 + right / 2; }

// Effects that mix to one signal render only mono and stereo sources; any other count is
// refused with a message rather than leaving a silent result that looks rendered.
bool RequireMonoOrStereo(const CWaveBuffer& source, Reporter& reporter);

// Power-up stereo and surround need two channels.
bool RequireStereo(const CWaveBuffer& source, Reporter& reporter);
