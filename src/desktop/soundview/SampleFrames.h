// Reading a wave's stored bytes as 16-bit-scale samples, fast enough for whole-wave passes:
// the view reads the bytes directly instead of one call per sample.
#pragma once

#include <cstdint>

#include "audio/WaveFormat.h"

struct SampleFrames {
  const uint8_t* data = nullptr;
  uint32_t frames = 0;
  int channels = 0;  // 1 or 2
  int bits = 0;      // 8 or 16

  static SampleFrames Of(const WaveFormat& format, const uint8_t* data, uint32_t byteLength) {
    SampleFrames view;
    if (data == nullptr || format.blockAlign == 0) return view;
    view.data = data;
    view.frames = byteLength / format.blockAlign;
    view.channels = format.channels;
    view.bits = format.bitsPerSample;
    return view;
  }

  // channel 0 is left; a mono wave answers its one channel for both.
  int32_t Sample(uint32_t frame, int channel) const {
    const int index = channels == 1 ? 0 : channel;
    const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(channels) + index;
    if (bits == 8) return (static_cast<int32_t>(data[at]) - 128) * 256;
    const uint8_t* bytes = data + at * 2;
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
  }
};
