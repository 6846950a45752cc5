// Waves from sample lists, and frames read back, for engine tests.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/WaveBuffer.h"

// A wave of the given format whose interleaved samples (16-bit scale) are stored as bytes,
// so that channels beyond the second can be filled too.
void FillWave(CWaveBuffer& wave, int channels, uint32_t rate, int bits,
              const std::vector<int32_t>& interleaved);

// Frame frame of a wave as {left, right}.
std::vector<int32_t> FrameOf(const CWaveBuffer& wave, uint32_t frame);
