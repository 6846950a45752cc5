// Generated bench sources.
#include "BenchSources.h"

#include <cmath>
#include <random>

void MakeBenchSource(CWaveBuffer& wave, int channels, int bits) {
  wave.SetFormat(channels, kBenchRate, bits);
  wave.ResizeFrames(kBenchFrames);
  std::mt19937 noise(2024);
  std::uniform_int_distribution<int> hiss(-600, 600);
  const double step = 2 * M_PI / kBenchRate;
  for (uint32_t i = 0; i < kBenchFrames; ++i) {
    const double t = i * step;
    const double left =
        9000 * std::sin(220 * t) + 6000 * std::sin(331 * t) + 3000 * std::sin(1870 * t);
    const double right =
        8000 * std::sin(277 * t) + 7000 * std::sin(440 * t) + 2500 * std::sin(2410 * t);
    wave.PutSample(i, static_cast<int32_t>(left) + hiss(noise), 1);
    wave.PutSample(i, static_cast<int32_t>(right) + hiss(noise), 2);
  }
}
