// The sources the benchmarks render: ten minutes at 44.1 kHz in memory, and long files written
// as a shorter block repeated.
#pragma once

#include <string>

#include "audio/WaveBuffer.h"

inline constexpr uint32_t kBenchRate = 44100;
inline constexpr uint32_t kBenchFrames = 10 * 60 * kBenchRate;

// Music-like content: a few sines of different levels on each side with some noise, loud
// enough that the echoes' sums now and then leave the sample range.
void MakeMusicLike(CWaveBuffer& wave, int channels, uint32_t rate, int bits, uint32_t frames,
                   SampleKind kind = SampleKind::kInteger);
// Ten minutes of it at kBenchRate.
void MakeBenchSource(CWaveBuffer& wave, int channels, int bits,
                     SampleKind kind = SampleKind::kInteger);

// A WAV file of frames frames, the block repeated (the last time cut short), under the header
// Orbelle's own Save writes for that length; synced, so that its write-back falls into no timed
// run. False when that header cannot hold the length or the file cannot be written.
bool WriteRepeatedSource(const CWaveBuffer& block, uint64_t frames, const std::string& path);
