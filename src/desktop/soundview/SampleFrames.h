// Reading a wave's stored bytes as 16-bit-scale samples, fast enough for whole-wave passes:
// the view reads the bytes directly instead of one call per sample.
#pragma once

#include <algorithm>
#include <cstdint>

#include "audio/WaveBuffer.h"
#include "audio/WaveFormat.h"

struct SampleFrames {
  const uint8_t* data = nullptr;
  uint32_t frames = 0;
  int channels = 0;  // 1 or 2
  int bits = 0;      // 8 or 16 read directly; other formats through wave
  const CWaveBuffer* wave = nullptr;

  static SampleFrames Of(const WaveFormat& format, const uint8_t* data, uint64_t byteLength) {
    SampleFrames view;
    if (data == nullptr || format.blockAlign == 0) return view;
    view.data = data;
    view.frames =
        static_cast<uint32_t>(std::min<uint64_t>(byteLength / format.blockAlign, UINT32_MAX));
    view.channels = format.channels;
    view.bits = format.bitsPerSample;
    return view;
  }

  // Wider and float waves are read on their 24-bit scale and brought to the 16-bit one.
  static SampleFrames Of(const CWaveBuffer& source) {
    SampleFrames view = Of(source.Format(), source.Data(), source.ByteLength());
    const bool direct = source.Kind() == SampleKind::kInteger &&
                        (source.BitsPerSample() == 8 || source.BitsPerSample() == 16);
    if (!direct) view.wave = &source;
    return view;
  }

  // channel 0 is left; a mono wave answers its one channel for both.
  int32_t Sample(uint32_t frame, int channel) const {
    if (wave != nullptr) {
      return std::clamp(wave->GetSample(frame, channels == 1 ? 1 : channel + 1) >> 8, -32768,
                        32767);
    }
    const int index = channels == 1 ? 0 : channel;
    const size_t at = static_cast<size_t>(frame) * static_cast<size_t>(channels) + index;
    if (bits == 8) return (static_cast<int32_t>(data[at]) - 128) * 256;
    const uint8_t* bytes = data + at * 2;
    return static_cast<int16_t>(static_cast<uint16_t>(bytes[0] | (bytes[1] << 8)));
  }
};
