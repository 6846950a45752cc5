// The device's view of a wave, 24 bits as a float copy; the wave itself stays as it is.
#include "audio/PlayedSound.h"

#include <cstring>
#include <new>

#include "audio/SampleCodec.h"
#include "audio/WaveBuffer.h"

namespace {

// Gives a device the format and bytes of a wave, converting 24-bit integers to 32-bit float and
// passing other widths through unchanged. One test decides between the two ways for the format and
// the bytes alike, so they agree. Prepare keeps either a pointer to the wave's own bytes or a
// converted copy, and Bytes and Size answer from whichever it chose.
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

// The space at into must hold count frames of PlayedFormatOf's blockAlign, which for 24 bits is
// larger than the wave's own.
void WritePlayedFrames(const CWaveBuffer& wave, uint32_t first, uint32_t count, uint8_t* into) {
  if (!HeardAsFloatCopy(wave)) {
    const size_t frameBytes = wave.Format().blockAlign;
    // Data() starts at frame WindowFirst(): with a window from frame 900 and 4-byte frames, frame
    // 1000 lies 400 bytes in.
    std::memcpy(into, wave.Data() + size_t{first - wave.WindowFirst()} * frameBytes,
                size_t{count} * frameBytes);
    return;
  }
  const int channels = wave.Channels();
  for (uint32_t frame = first; frame < first + count; ++frame) {
    for (int channel = 1; channel <= channels; ++channel) {
      const float sample = static_cast<float>(wave.GetSample(frame, channel)) / kWideFullScale;
      // Copied as bytes because into need not be aligned for a float.
      std::memcpy(into, &sample, sizeof sample);
      into += sizeof sample;
    }
  }
}

bool PlayedSound::Prepare(const CWaveBuffer& wave) {
  *this = PlayedSound();
  m_copied = HeardAsFloatCopy(wave);
  if (m_copied) {
    try {
      m_copy.resize(size_t{wave.FrameCount()} * wave.Channels());
    } catch (const std::bad_alloc&) {
      // With the flag cleared, Bytes gives null and Size 0, as in a new object.
      m_copied = false;
      return false;
    }
    WritePlayedFrames(wave, 0, wave.FrameCount(), reinterpret_cast<uint8_t*>(m_copy.data()));
  }
  m_format = PlayedFormatOf(wave);
  // Only the address is kept, so without a copy the wave's bytes must outlive this object. With a
  // copy it still serves IsOf.
  m_waveBytes = wave.Data();
  m_waveSize = wave.ByteLength();
  return true;
}

bool PlayedSound::IsOf(const CWaveBuffer& wave) const {
  const WaveFormat played = PlayedFormatOf(wave);
  // Compares address, length and format, not the samples themselves.
  return m_waveBytes == wave.Data() && m_waveSize == wave.ByteLength() &&
         std::memcmp(&m_format, &played, sizeof(WaveFormat)) == 0;
}

const uint8_t* PlayedSound::Bytes() const {
  return m_copied ? reinterpret_cast<const uint8_t*>(m_copy.data()) : m_waveBytes;
}

uint64_t PlayedSound::Size() const { return m_copied ? m_copy.size() * sizeof(float) : m_waveSize; }
