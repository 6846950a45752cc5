// The device's view of a wave, 24 bits as a float copy; the wave itself stays as it is.
#include "audio/PlayedSound.h"

#include <cstring>
#include <new>

#include "audio/SampleCodec.h"
#include "audio/WaveBuffer.h"

namespace {

bool HeardAsFloatCopy(const CWaveBuffer& wave) {
  return wave.Kind() == SampleKind::kInteger && wave.BitsPerSample() == 24;
}

}  // namespace

WaveFormat PlayedFormatOf(const CWaveBuffer& wave) {
  WaveFormat played = wave.Format();
  played.formatTag = wave.Kind() == SampleKind::kFloat ? kWaveFormatFloat : kWaveFormatPcm;
  if (HeardAsFloatCopy(wave)) {
    played.formatTag = kWaveFormatFloat;
    played.bitsPerSample = 32;
    played.blockAlign = static_cast<uint16_t>(played.channels * sizeof(float));
    played.avgBytesPerSec = played.samplesPerSec * played.blockAlign;
  }
  return played;
}

bool PlayedSound::Prepare(const CWaveBuffer& wave) {
  *this = PlayedSound();
  m_copied = HeardAsFloatCopy(wave);
  if (m_copied) {
    const int channels = wave.Channels();
    try {
      m_copy.reserve(size_t{wave.FrameCount()} * channels);
    } catch (const std::bad_alloc&) {
      m_copied = false;
      return false;
    }
    for (uint32_t frame = 0; frame < wave.FrameCount(); ++frame) {
      for (int channel = 1; channel <= channels; ++channel) {
        m_copy.push_back(static_cast<float>(wave.GetSample(frame, channel)) / kWideFullScale);
      }
    }
  }
  m_format = PlayedFormatOf(wave);
  m_waveBytes = wave.Data();
  m_waveSize = wave.ByteLength();
  return true;
}

bool PlayedSound::IsOf(const CWaveBuffer& wave) const {
  const WaveFormat played = PlayedFormatOf(wave);
  return m_waveBytes == wave.Data() && m_waveSize == wave.ByteLength() &&
         std::memcmp(&m_format, &played, sizeof(WaveFormat)) == 0;
}

const uint8_t* PlayedSound::Bytes() const {
  return m_copied ? reinterpret_cast<const uint8_t*>(m_copy.data()) : m_waveBytes;
}

uint64_t PlayedSound::Size() const { return m_copied ? m_copy.size() * sizeof(float) : m_waveSize; }
