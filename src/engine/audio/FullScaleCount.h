// Counting the float source samples that reading limits to the common scale, so that what a
// source loses on the way in can be said.
#pragma once

#include <cstdint>

// How many of the samples, IEEE floats of bitsPerSample (32 or 64) bits, lie beyond full scale
// on the 24-bit scale (trunc(x × 2^23) past ±2^23), are infinite or are NaN. A value that maps
// to full scale itself, +1.0 included, is not beyond it.
uint64_t CountBeyondFullScale(const uint8_t* bytes, uint64_t samples, uint16_t bitsPerSample);

// The same over the windows of a stream, which overlap by an effect's reach and follow one
// another: each frame counted once, from the first frame no window has held yet.
class FullScaleTally {
 public:
  void CountNewFrames(uint64_t first, uint64_t frames, const uint8_t* bytes, uint16_t channels,
                      uint16_t bitsPerSample);
  uint64_t Count() const { return m_count; }

 private:
  uint64_t m_countedFrames = 0;
  uint64_t m_count = 0;
};
