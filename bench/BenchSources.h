// The ten-minute sources the benchmark renders: 44.1 kHz 16-bit stereo and 8-bit mono.
#pragma once

#include "audio/WaveBuffer.h"

inline constexpr uint32_t kBenchRate = 44100;
inline constexpr uint32_t kBenchFrames = 10 * 60 * kBenchRate;

// Music-like content: a few sines of different levels on each side with some noise, loud
// enough that the echoes' sums now and then leave the 16-bit range.
void MakeBenchSource(CWaveBuffer& wave, int channels, int bits);
