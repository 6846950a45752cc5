// The result's format for a source, and the limits that keep every effect's arithmetic inside its
// integer range.
#pragma once

#include <cstdint>

#include "audio/WaveFormat.h"
#include "audio/WaveLayout.h"

class CWaveBuffer;
class RiffReader;

// The longest delay any effect adds to the result (the hall echo's last reflection).
inline constexpr int kLongestEchoMs = 2600;

// The most frames any render reads before or after a frame, whatever the rate (the pitch split's
// window and its blocks' reach): indexes before the start wrap to large values that must lie
// past every source's end.
inline constexpr uint32_t kFramesReadAround = 64;

// The result's bits per sample: the source's, except that 64-bit float gives 32-bit float.
int ResultBitsFor(const WaveFormat& sourceFormat);

// The most frames a source at this format's rate may have: its result, lengthened by the
// longest echo, must count its frames in 32 bits, and no wrapped index may fall inside it.
uint64_t MaxSourceFrames(const WaveFormat& sourceFormat);

// True when a source with this format and frame count is not longer than that.
bool ResultFitsFor(const WaveFormat& sourceFormat, uint64_t sourceFrames);

// ReadWaveLayout, and TooLong for a source whose result would not fit: what Load reads before
// it takes the samples, and a stream before it renders them.
LoadResult ReadRenderableLayout(RiffReader& reader, WaveLayout& layout);

// The result's format as the main menu gives it: two channels at the source's rate, width and
// kind (extensible when a wide source is), no frames.
void FormatResultFor(const CWaveBuffer& source, CWaveBuffer& result);
