// Waves from sample lists, and frames read back.
#include "WaveFixtures.h"

void FillWave(CWaveBuffer& wave, int channels, uint32_t rate, int bits,
              const std::vector<int32_t>& interleaved) {
  wave.SetFormat(channels, rate, bits);
  const auto frames = static_cast<uint32_t>(interleaved.size() / channels);
  wave.ResizeFrames(frames);
  // Channels beyond the second cannot be addressed by a mask bit of PutSample; write bytes.
  for (uint32_t f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const int32_t v = interleaved[f * channels + c];
      uint8_t* p = wave.Data() + static_cast<size_t>(f) * wave.Format().blockAlign;
      if (bits == 8) {
        p[c] = static_cast<uint8_t>((v >> 8) + 128);
      } else {
        p[2 * c] = static_cast<uint8_t>(v);
        p[2 * c + 1] = static_cast<uint8_t>(v >> 8);
      }
    }
  }
}

std::vector<int32_t> FrameOf(const CWaveBuffer& wave, uint32_t frame) {
  return {wave.GetSample(frame, 1), wave.GetSample(frame, 2)};
}
