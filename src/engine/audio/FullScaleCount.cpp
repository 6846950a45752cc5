// The count of float samples beyond full scale, by one comparison a sample.
#include "audio/FullScaleCount.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// trunc(x × 2^23) passes ±2^23 exactly when |x| reaches 1 + 2^-23, which both widths hold
// exactly: x × 2^23 is exact, so only the truncation rounds. NaN fails every comparison and so
// counts.
template <class Float>
uint64_t CountOf(const uint8_t* bytes, uint64_t samples) {
  constexpr Float kFirstBeyond = Float{1} + Float{1} / Float{8'388'608};
  uint64_t count = 0;
  for (uint64_t i = 0; i < samples; ++i) {
    Float x;
    std::memcpy(&x, bytes + i * sizeof x, sizeof x);
    count += !(std::fabs(x) < kFirstBeyond);
  }
  return count;
}

}  // namespace

uint64_t CountBeyondFullScale(const uint8_t* bytes, uint64_t samples, uint16_t bitsPerSample) {
  return bitsPerSample == 64 ? CountOf<double>(bytes, samples) : CountOf<float>(bytes, samples);
}

void FullScaleTally::CountNewFrames(uint64_t first, uint64_t frames, const uint8_t* bytes,
                                    uint16_t channels, uint16_t bitsPerSample) {
  const uint64_t from = std::max(first, m_countedFrames);
  if (first + frames <= from) return;
  const uint64_t frameBytes = uint64_t{channels} * (bitsPerSample / 8);
  m_count += CountBeyondFullScale(bytes + (from - first) * frameBytes,
                                  (first + frames - from) * channels, bitsPerSample);
  m_countedFrames = first + frames;
}
