// What a wave is heard from: the format and bytes a WaveOut device takes, made apart from the
// player so that a worker thread can make them for a wave that is to play next.
#pragma once

#include <cstdint>
#include <vector>

#include "audio/WaveFormat.h"

class CWaveBuffer;

// The record the device is opened with: plain, never extensible; 24 bits, which no sink
// takes, as 32-bit float.
WaveFormat PlayedFormatOf(const CWaveBuffer& wave);

// Writes the bytes the device takes for frames [first, first + count) of wave, which holds
// them (whole or in a window), to into.
void WritePlayedFrames(const CWaveBuffer& wave, uint32_t first, uint32_t count, uint8_t* into);

class PlayedSound {
 public:
  // Reads wave's own bytes in place, or for 24 bits makes their float copy. False, leaving
  // nothing to hear, when the memory for the copy cannot be obtained.
  bool Prepare(const CWaveBuffer& wave);
  // Whether this was prepared from wave as it is now held: the same bytes in the same format.
  bool IsOf(const CWaveBuffer& wave) const;

  const WaveFormat& Format() const { return m_format; }
  const uint8_t* Bytes() const;
  uint64_t Size() const;

 private:
  WaveFormat m_format{};
  const uint8_t* m_waveBytes = nullptr;
  uint64_t m_waveSize = 0;
  bool m_copied = false;
  std::vector<float> m_copy;
};
