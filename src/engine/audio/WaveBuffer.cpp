// Format, sizing and sample access of CWaveBuffer.
#include "audio/WaveBuffer.h"

#include <cstring>

#include "audio/Truncate.h"

CWaveBuffer::CWaveBuffer() = default;

CWaveBuffer::~CWaveBuffer() { Stop(); }

void CWaveBuffer::Release() {
  m_data.reset();
  m_byteLength = 0;
  m_loadedPath.clear();
}

void CWaveBuffer::SetFormat(int channels, uint32_t sampleRate, int bitsPerSample) {
  const auto channels16 = static_cast<uint16_t>(channels);
  const auto bits16 = static_cast<uint16_t>(bitsPerSample);
  const int bytesPerSample = bitsPerSample / 8;
  m_format.formatTag = kWaveFormatPcm;
  m_format.channels = channels16;
  m_format.samplesPerSec = sampleRate;
  m_format.avgBytesPerSec =
      sampleRate * static_cast<uint32_t>(bytesPerSample) * static_cast<uint32_t>(channels);
  m_format.blockAlign = static_cast<uint16_t>(static_cast<uint16_t>(bytesPerSample) * channels16);
  m_format.bitsPerSample = bits16;
  Release();
}

bool CWaveBuffer::Resize(uint32_t bytes) {
  const uint32_t oldLength = m_data ? m_byteLength : 0;
  const int silence = m_format.bitsPerSample == 8 ? 0x80 : 0x00;
  if (!m_data && silence == 0) {
    // Fresh memory from the system is zero, which is 16-bit silence: a fill would only touch
    // every page before the render does.
    m_data.reset(static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1)));
    if (!m_data) return false;
    m_byteLength = bytes;
    return true;
  }
  // realloc grows in place where it can, so lengthening keeps what is already rendered
  // without a second copy of the wave in memory.
  void* block = std::realloc(m_data.get(), bytes == 0 ? 1 : bytes);
  if (block == nullptr) return false;
  m_data.release();
  m_data.reset(static_cast<uint8_t*>(block));
  if (oldLength < bytes) {
    std::memset(m_data.get() + oldLength, silence, bytes - oldLength);
  }
  m_byteLength = bytes;
  return true;
}

bool CWaveBuffer::ResizeFrames(uint32_t frames) {
  return Resize(frames * static_cast<uint32_t>(m_format.blockAlign));
}

uint32_t CWaveBuffer::FrameCount() const {
  if (m_format.blockAlign == 0) return 0;
  return m_byteLength / m_format.blockAlign;
}

int32_t CWaveBuffer::GetSample(uint32_t frame, int channel) const {
  if (frame >= FrameCount()) return 0;
  if (m_format.channels == 1) channel = 1;
  const uint8_t* frameBytes = m_data.get() + static_cast<size_t>(frame) * m_format.blockAlign;
  if (m_format.bitsPerSample == 8) {
    return static_cast<int32_t>(frameBytes[channel - 1]) * 256 - 32768;
  }
  const int32_t lo = frameBytes[2 * channel - 2];
  const int32_t hi = frameBytes[2 * channel - 1];
  const int32_t v = hi * 256 + lo;
  return v < 32768 ? v : v - 65536;
}

int32_t CWaveBuffer::GetSampleAt(double position, int channel) const {
  const int32_t n = TruncateToInt32(position);
  const double t = position - n;
  const auto frame = static_cast<uint32_t>(n);
  const int32_t s0 = GetSample(frame, channel);
  const int32_t s1 = GetSample(frame + 1, channel);
  return s0 + TruncateToInt32((s1 - s0) * t);
}

namespace {
// A mask names at most the channels an int can hold bits for.
constexpr int kMaskBits = 31;
}  // namespace

void CWaveBuffer::PutSample(uint32_t frame, int32_t value, int mask) {
  const uint32_t offset = frame * static_cast<uint32_t>(m_format.blockAlign);
  if (offset >= m_byteLength) return;
  uint8_t* frameBytes = m_data.get() + offset;
  const int channels = m_format.channels;
  if (m_format.bitsPerSample == 8) {
    const auto stored = static_cast<uint8_t>((value >> 8) + 128);
    for (int i = 0; i < channels && i < kMaskBits; ++i) {
      if (mask & (1 << i)) frameBytes[i] = stored;
    }
  } else if (m_format.bitsPerSample == 16) {
    const auto lo = static_cast<uint8_t>(value);
    const auto hi = static_cast<uint8_t>(value >> 8);
    for (int i = 0; i < channels && i < kMaskBits; ++i) {
      if (mask & (1 << i)) {
        frameBytes[2 * i] = lo;
        frameBytes[2 * i + 1] = hi;
      }
    }
  }
}
