// CWaveBuffer: an in-memory PCM or float wave with sample access in a common integer scale
// (16-bit for 8- and 16-bit waves, 24-bit for wider ones). WaveFile.h reads and writes it as a
// file (what a load found travels beside it in a LoadedSource), WavePlayer.h plays it, and a
// render counts what it stores wrapped in a WrapRecord.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "audio/SampleCodec.h"
#include "audio/WaveFormat.h"
#include "audio/WaveLayout.h"

class Reporter;

// A read or write inside a wave but outside the window of it that is held is the caller's
// fault; the checked builds (debug, sanitizers) stop there instead of reading a stranger's
// bytes.
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
#define ORBELLE_CHECK_WINDOW(inside) ((inside) ? void() : OutsideWindow(__FILE__, __LINE__))
#else
#define ORBELLE_CHECK_WINDOW(inside) static_cast<void>(sizeof(inside))
#endif
[[noreturn]] void OutsideWindow(const char* file, int line);

// A wave's samples: a block from the heap, or one mapped from a file at an offset.
struct WaveBlockDeleter {
  bool mapped = false;
  uint64_t fileOffset = 0;
  size_t length = 0;
  void operator()(uint8_t* p) const;
};

class CWaveBuffer {
 public:
  CWaveBuffer();
  CWaveBuffer(const CWaveBuffer&) = delete;
  CWaveBuffer& operator=(const CWaveBuffer&) = delete;

  // Fills the format header (tag PCM, or IEEE float for kFloat) and drops all sample data.
  void SetFormat(int channels, uint32_t sampleRate, int bitsPerSample,
                 SampleKind kind = SampleKind::kInteger);
  // Marks the format as extensible: saved with the extensible record, this channel mask and
  // the sub-format of its kind.
  void MakeExtensible(uint32_t channelMask);
  // Takes a format record as a reader found it, to be saved back as it came, and drops all
  // sample data.
  void AdoptFormat(const WaveFormat& format, SampleKind kind, uint32_t channelMask);
  // Sets the byte length, keeping old bytes and filling new ones with silence. Returns false,
  // leaving the wave as it was, when the memory cannot be obtained.
  // Both hold the whole wave: a window held before is given up.
  bool Resize(uint64_t bytes);
  bool ResizeFrames(uint32_t frames);
  // For a reader that fills every byte at once: the whole wave of bytes, no silence written
  // first (their values are the caller's to give); null, the wave left empty, when the memory
  // cannot be obtained.
  uint8_t* HoldUnfilled(uint64_t bytes);
  // The whole wave of bytes: the read-only pages that MapFileBytes mapped at fileOffset.
  void HoldMapped(const uint8_t* mapped, uint64_t fileOffset, uint64_t bytes);
  // Drops all sample data, keeping the format.
  void Release();

  // Holds only frames [first, first + held) of a wave of frames frames, for a stream that reads
  // or writes a long wave a window at a time; the bytes are the caller's to fill (those kept
  // from the window before stay, moved nowhere). Frames are still numbered from the wave's
  // start, and frames outside the wave read 0. Returns false, leaving the wave as it was, when
  // the memory cannot be obtained.
  bool HoldWindow(uint32_t first, uint32_t held, uint32_t frames);
  // The frames held: all of them, from 0, unless a window is.
  uint32_t WindowFirst() const { return m_windowFirst; }
  uint32_t WindowFrames() const;

  // The frames of the wave, held or not.
  uint32_t FrameCount() const;
  uint32_t SampleRate() const { return m_format.samplesPerSec; }
  int Channels() const { return m_format.channels; }
  uint16_t BitsPerSample() const { return m_format.bitsPerSample; }
  SampleKind Kind() const { return m_kind; }
  bool IsExtensible() const { return m_format.formatTag == kWaveFormatExtensible; }
  uint32_t ChannelMask() const { return m_channelMask; }
  // The magnitude of the most negative sample in the common scale: 2^15 or 2^23.
  int32_t FullScale() const;

  // One sample in the common scale; 0 outside the wave. A mono wave answers channel 1 for
  // any channel asked. 24-bit as stored, 32-bit integer shifted right by 8, float truncated
  // from x × 2^23 and limited to the 24-bit range (NaN gives 0).
  int32_t GetSample(uint32_t frame, int channel) const;
  // Linear interpolation between frame trunc(position) and the next one.
  int32_t GetSampleAt(double position, int channel) const;
  // Stores value into the channels of mask (1 left, 2 right): wrapped to 8, 16 or 24 bits
  // (32-bit integer holds the low 24 bits shifted left by 8); float holds value / 2^23
  // unwrapped. Answers how many of the slots it stored into hold value wrapped (in a float
  // slot, beyond full scale), for the caller to count.
  uint32_t PutSample(uint32_t frame, int32_t value, int mask);

  // Exchanges everything with other: format, samples and window. A wave that plays
  // takes other's content through its player's ExchangeContent, which moves the device along.
  void ExchangeContent(CWaveBuffer& other);

  const WaveFormat& Format() const { return m_format; }
  // The bytes held, from frame WindowFirst() on.
  const uint8_t* Data() const { return m_data.get(); }
  uint8_t* Data() { return m_data.get(); }
  uint64_t ByteLength() const { return m_byteLength; }

 private:
  // How GetSample and PutSample read and store a slot.
  enum class SlotCode : uint8_t { kOther, kInt8, kInt16, kInt24, kInt32, kFloat32, kFloat64 };

  void EndWindow();
  void UpdateSlotCode();
  // The whole frames in bytes of this format, at most 2^32 - 1.
  uint32_t FramesIn(uint64_t bytes) const;

  // ExchangeContent swaps every member, one by one: a member added here is swapped there too.
  WaveFormat m_format{};
  SampleKind m_kind = SampleKind::kInteger;
  SlotCode m_slotCode = SlotCode::kOther;
  uint32_t m_channelMask = 0;
  std::unique_ptr<uint8_t, WaveBlockDeleter> m_data;
  uint64_t m_byteLength = 0;
  // A window's place in its wave; a wave held whole has its frames from 0 and no count apart.
  bool m_windowed = false;
  uint32_t m_windowFirst = 0;
  uint32_t m_windowedFrames = 0;
};
