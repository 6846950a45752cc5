// Preparing the result wave for a source before an effect dialog opens, and the limits
// that keep every effect's arithmetic inside its integer range.
#pragma once

#include <cstdint>

#include "audio/WaveFormat.h"
#include "audio/WaveLayout.h"

class CWaveBuffer;
class Reporter;
class RiffReader;

// The longest delay any effect adds to the result (the hall echo's last reflection).
inline constexpr int kLongestEchoMs = 2600;

// The result's bits per sample: the source's, except that 64-bit float gives 32-bit float.
int ResultBitsFor(const WaveFormat& sourceFormat);

// The most frames a source at this format's rate may have: its result, lengthened by the
// longest echo, must count its frames in 32 bits.
uint64_t MaxSourceFrames(const WaveFormat& sourceFormat);

// True when a source with this format and frame count is not longer than that.
bool ResultFitsFor(const WaveFormat& sourceFormat, uint64_t sourceFrames);

// ReadWaveLayout, and TooLong for a source whose result would not fit: what Load reads before
// it takes the samples, and a stream before it renders them.
LoadResult ReadRenderableLayout(RiffReader& reader, WaveLayout& layout);

// The result's format as the main menu gives it: two channels at the source's rate, width and
// kind (extensible when a wide source is), no frames.
void FormatResultFor(const CWaveBuffer& source, CWaveBuffer& result);

// The result as the main menu prepares it: two channels at the source's rate, width and
// kind (extensible when a wide source is), as many frames as the source, all silence. Returns false
// (after a message) when the memory cannot be obtained.
bool PrepareResult(const CWaveBuffer& source, CWaveBuffer& result, Reporter& reporter);

// The message when the memory for a result, or for working on it, cannot be obtained.
const char* ResultOutOfMemoryText();
