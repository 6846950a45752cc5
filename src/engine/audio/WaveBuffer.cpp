// Format, sizing and sample access of CWaveBuffer.
#include "audio/WaveBuffer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "audio/SampleInterpolation.h"
#include "files/FileMap.h"

// Holds a wave's bytes with the format that says how to read them, and turns frame and channel
// numbers into addresses in that block. SetFormat and AdoptFormat choose a slot code and drop the
// old block, so the format comes first, then a sizing or holding call, then the sample calls,
// which switch on the slot code to reach a codec. The block is heap memory or a read-only file
// map, told apart by its deleter. It may hold just a window of the wave, while frame numbers still
// count from the wave's start.
CWaveBuffer::CWaveBuffer() = default;

// Heap blocks end in free, so they must come from malloc, calloc or realloc, not new.
void WaveBlockDeleter::operator()(uint8_t* p) const {
  if (mapped) {
    UnmapFileBytes(p, fileOffset, length);
  } else {
    std::free(p);
  }
}

void OutsideWindow(const char* file, int line) {
  std::fprintf(stderr, "%s:%d: a frame outside the window held\n", file, line);
  std::abort();
}

void CWaveBuffer::Release() {
  m_data.reset();
  // Only after the reset, which needs the old deleter to unmap a mapped block. Left in place, that
  // deleter would later unmap a heap block, because reset with a new pointer keeps the deleter.
  m_data.get_deleter() = {};
  m_byteLength = 0;
  EndWindow();
}

// From here on frame 0 is the first byte of the block and the frame count follows from its length.
void CWaveBuffer::EndWindow() {
  m_windowed = false;
  m_windowFirst = 0;
  m_windowedFrames = 0;
}

// The byte rate and block align are derived here: 2 channels of 24 bits at 44100 Hz give 6 bytes a
// frame and 264600 a second.
void CWaveBuffer::SetFormat(int channels, uint32_t sampleRate, int bitsPerSample, SampleKind kind) {
  const auto channels16 = static_cast<uint16_t>(channels);
  const auto bits16 = static_cast<uint16_t>(bitsPerSample);
  const int bytesPerSample = bitsPerSample / 8;
  m_format.formatTag = kind == SampleKind::kFloat ? kWaveFormatFloat : kWaveFormatPcm;
  m_format.channels = channels16;
  m_format.samplesPerSec = sampleRate;
  m_format.avgBytesPerSec =
      sampleRate * static_cast<uint32_t>(bytesPerSample) * static_cast<uint32_t>(channels);
  m_format.blockAlign = static_cast<uint16_t>(static_cast<uint16_t>(bytesPerSample) * channels16);
  m_format.bitsPerSample = bits16;
  m_kind = kind;
  m_channelMask = 0;
  UpdateSlotCode();
  Release();
}

void CWaveBuffer::ExchangeContent(CWaveBuffer& other) {
  std::swap(m_format, other.m_format);
  std::swap(m_kind, other.m_kind);
  std::swap(m_slotCode, other.m_slotCode);
  std::swap(m_channelMask, other.m_channelMask);
  // The deleters change places with the pointers, so a mapped block is still unmapped by whichever
  // buffer ends up with it.
  std::swap(m_data, other.m_data);
  std::swap(m_byteLength, other.m_byteLength);
  std::swap(m_windowed, other.m_windowed);
  std::swap(m_windowFirst, other.m_windowFirst);
  std::swap(m_windowedFrames, other.m_windowedFrames);
}

// Samples and slot code stay valid, since the code depends on kind and width, not on the tag. Call
// it after SetFormat, which sets both the tag and the mask anew.
void CWaveBuffer::MakeExtensible(uint32_t channelMask) {
  m_format.formatTag = kWaveFormatExtensible;
  m_channelMask = channelMask;
}

void CWaveBuffer::AdoptFormat(const WaveFormat& format, SampleKind kind, uint32_t channelMask) {
  m_format = format;
  m_kind = kind;
  m_channelMask = channelMask;
  UpdateSlotCode();
  Release();
}

// Must run after each change of kind or width, or the sample calls would use the wrong codec.
void CWaveBuffer::UpdateSlotCode() {
  const uint16_t bits = m_format.bitsPerSample;
  if (m_kind == SampleKind::kFloat) {
    m_slotCode = bits == 32   ? SlotCode::kFloat32
                 : bits == 64 ? SlotCode::kFloat64
                              : SlotCode::kOther;
    return;
  }
  switch (bits) {
    case 8:
      m_slotCode = SlotCode::kInt8;
      break;
    case 16:
      m_slotCode = SlotCode::kInt16;
      break;
    case 24:
      m_slotCode = SlotCode::kInt24;
      break;
    case 32:
      m_slotCode = SlotCode::kInt32;
      break;
    default:
      m_slotCode = SlotCode::kOther;
  }
}

// Keeps the bytes that fit and fills any growth with silence. On failure the bytes and length
// stay, but a window has already ended.
bool CWaveBuffer::Resize(uint64_t bytes) {
  EndWindow();
  if (m_data.get_deleter().mapped) {
    // A mapped block is read-only and cannot grow: its bytes move to the heap first.
    auto* copy = static_cast<uint8_t*>(std::malloc(m_byteLength));
    if (copy == nullptr) return false;
    std::memcpy(copy, m_data.get(), m_byteLength);
    // The assignment unmaps the old block with its own deleter, then takes over the plain one that
    // frees.
    m_data = std::unique_ptr<uint8_t, WaveBlockDeleter>(copy);
  }
  const uint64_t oldLength = m_data ? m_byteLength : 0;
  const int silence = m_format.bitsPerSample == 8 ? 0x80 : 0x00;
  if (!m_data && silence == 0) {
    // Fresh memory from the system is zero, the silence of every width but 8 bits: a fill would
    // only touch every page before the render does.
    m_data.reset(static_cast<uint8_t*>(std::calloc(bytes == 0 ? 1 : bytes, 1)));
    if (!m_data) return false;
    m_byteLength = bytes;
    return true;
  }
  // realloc grows in place where it can, so lengthening keeps what is already rendered
  // without a second copy of the wave in memory.
  void* block = std::realloc(m_data.get(), bytes == 0 ? 1 : bytes);
  if (block == nullptr) return false;
  // realloc has already dealt with the old block, so the pointer is let go without freeing it a
  // second time.
  m_data.release();
  m_data.reset(static_cast<uint8_t*>(block));
  if (oldLength < bytes) {
    std::memset(m_data.get() + oldLength, silence, bytes - oldLength);
  }
  m_byteLength = bytes;
  return true;
}

bool CWaveBuffer::ResizeFrames(uint32_t frames) {
  // Widened first: 1,000,000,000 frames of 6 bytes need more than 32 bits can count.
  return Resize(uint64_t{frames} * m_format.blockAlign);
}

// The bytes are indeterminate until the caller writes them; the buffer still owns the block.
uint8_t* CWaveBuffer::HoldUnfilled(uint64_t bytes) {
  Release();
  m_data.reset(static_cast<uint8_t*>(std::malloc(bytes)));
  if (m_data) m_byteLength = bytes;
  return m_data.get();
}

void CWaveBuffer::HoldMapped(const uint8_t* mapped, uint64_t fileOffset, uint64_t bytes) {
  Release();
  // Never written through: the map is read-only, and Resize moves the bytes out first.
  m_data = {const_cast<uint8_t*>(mapped), {true, fileOffset, bytes}};
  m_byteLength = bytes;
}

// Makes room for the held frames but does not load them: a block of the right size is reused with
// its old bytes, which the caller must overwrite.
bool CWaveBuffer::HoldWindow(uint32_t first, uint32_t held, uint32_t frames) {
  const uint64_t bytes = uint64_t{held} * m_format.blockAlign;
  // Added in 64 bits, since a first frame near 2^32 could wrap round and pass.
  if (uint64_t{first} + held > frames) return false;
  // A mapped block must not reach realloc.
  if (m_data.get_deleter().mapped) Release();
  if (!m_data || bytes != m_byteLength) {
    void* block = std::realloc(m_data.get(), bytes == 0 ? 1 : bytes);
    if (block == nullptr) return false;
    m_data.release();
    m_data.reset(static_cast<uint8_t*>(block));
    m_byteLength = bytes;
  }
  m_windowed = true;
  m_windowFirst = first;
  m_windowedFrames = frames;
  return true;
}

uint32_t CWaveBuffer::FramesIn(uint64_t bytes) const {
  if (m_format.blockAlign == 0) return 0;
  // A partial frame at the end is not counted: 10 bytes at 4 a frame make 2 frames.
  return static_cast<uint32_t>(std::min<uint64_t>(bytes / m_format.blockAlign, UINT32_MAX));
}

uint32_t CWaveBuffer::WindowFrames() const { return FramesIn(m_byteLength); }

uint32_t CWaveBuffer::FrameCount() const {
  if (m_windowed) return m_windowedFrames;
  return WindowFrames();
}

int32_t CWaveBuffer::FullScale() const {
  switch (m_slotCode) {
    case SlotCode::kInt24:
    case SlotCode::kInt32:
    case SlotCode::kFloat32:
    case SlotCode::kFloat64:
      return kWideFullScale;
    case SlotCode::kInt8:
    case SlotCode::kInt16:
    case SlotCode::kOther:
      break;
  }
  return 32768;
}

// Channels count from 1, and a mono wave answers for any channel. In 16-bit stereo, frame 10 of
// channel 2 lies at byte 10 × 4 + 2 = 42 of an unwindowed block.
int32_t CWaveBuffer::GetSample(uint32_t frame, int channel) const {
  if (frame >= FrameCount()) return 0;
  // The unsigned difference also catches frames before the window: frame 99 with a window from 100
  // wraps to 4294967295.
  ORBELLE_CHECK_WINDOW(frame - m_windowFirst < WindowFrames());
  if (m_format.channels == 1) channel = 1;
  const uint8_t* at =
      m_data.get() + static_cast<size_t>(frame - m_windowFirst) * m_format.blockAlign;
  switch (m_slotCode) {
    case SlotCode::kInt8:
      return Int8Codec::Read(at + (channel - 1) * Int8Codec::kBytes);
    case SlotCode::kInt24:
      return Int24Codec::Read(at + (channel - 1) * Int24Codec::kBytes);
    case SlotCode::kInt32:
      return Int32Codec::Read(at + (channel - 1) * Int32Codec::kBytes);
    case SlotCode::kFloat32:
      return Float32Codec::Read(at + (channel - 1) * Float32Codec::kBytes);
    case SlotCode::kFloat64:
      return Float64Codec::Read(at + (channel - 1) * Float64Codec::kBytes);
    case SlotCode::kInt16:
    case SlotCode::kOther:
      break;
  }
  return Int16Codec::Read(at + (channel - 1) * Int16Codec::kBytes);
}

int32_t CWaveBuffer::GetSampleAt(double position, int channel) const {
  // Position 2.25 between samples 100 and 200 gives 125. Past the last frame the value runs toward
  // 0, which GetSample returns there.
  return InterpolatedSample(position, [&](uint32_t frame) { return GetSample(frame, channel); });
}

namespace {

// A mask names at most the channels an int can hold bits for.
constexpr int kMaskBits = 31;

// Stores value into the slots of mask in a frame of channels slots; answers how many of them
// hold it wrapped (or, in a float slot, beyond full scale).
template <class Codec>
uint32_t StoreInto(uint8_t* frameBytes, int channels, int32_t value, int mask) {
  uint32_t slots = 0;
  // Bit 0 is the first channel, and bits beyond the channels are ignored: mask 5 on a stereo frame
  // stores one slot.
  for (int i = 0; i < channels && i < kMaskBits; ++i) {
    if (mask & (1 << i)) {
      Codec::Write(frameBytes + Codec::kBytes * i, value);
      ++slots;
    }
  }
  return Codec::Wraps(value) ? slots : 0;
}

}  // namespace

// The frame counts from the start of the whole wave, even with a window. A mapped block must go
// through Resize before anything is stored in it.
uint32_t CWaveBuffer::PutSample(uint32_t frame, int32_t value, int mask) {
  // A frame past the end stores nothing, even where frame × block align would wrap round to
  // a frame inside.
  if (frame >= FrameCount()) return 0;
  ORBELLE_CHECK_WINDOW(frame - m_windowFirst < WindowFrames());
  uint8_t* frameBytes =
      m_data.get() + static_cast<size_t>(frame - m_windowFirst) * m_format.blockAlign;
  const int channels = m_format.channels;
  switch (m_slotCode) {
    case SlotCode::kInt8:
      return StoreInto<Int8Codec>(frameBytes, channels, value, mask);
    case SlotCode::kInt16:
      return StoreInto<Int16Codec>(frameBytes, channels, value, mask);
    case SlotCode::kInt24:
      return StoreInto<Int24Codec>(frameBytes, channels, value, mask);
    case SlotCode::kInt32:
      return StoreInto<Int32Codec>(frameBytes, channels, value, mask);
    case SlotCode::kFloat32:
      return StoreInto<Float32Codec>(frameBytes, channels, value, mask);
    case SlotCode::kFloat64:
      return StoreInto<Float64Codec>(frameBytes, channels, value, mask);
    // Nothing is stored for other widths, although GetSample reads them as 16-bit.
    case SlotCode::kOther:
      break;
  }
  return 0;
}
