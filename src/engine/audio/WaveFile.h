// A wave read from a RIFF WAVE file and written as one: samples read as the file's layout says,
// canonical files out.
#pragma once

#include <cstdint>
#include <string>

#include "audio/LoadResult.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveLayout.h"

class Reporter;

// The message when a result cannot be written to path (the system's reason follows it).
std::string CannotWriteText(const std::string& path);

// Where LoadWave puts the samples: a copy in memory, or the file's own pages mapped read-only,
// which spares the copy but leaves the wave read-only (until it is resized or loaded again)
// and bound to the file: a file cut short meanwhile raises SIGBUS where its samples are read.
enum class LoadInto { Memory, FileMap };

// Reads a RIFF WAVE file, or the bytes of one held in memory, into wave; on failure says why, for
// LoadMessages.h to word for the user.
LoadResult LoadWave(CWaveBuffer& wave, const std::string& path, LoadInto into = LoadInto::Memory);
LoadResult LoadWaveFromMemory(CWaveBuffer& wave, const uint8_t* bytes, uint64_t size);

// Gives wave the format of a file's samples as LoadWave takes it, no samples held: for a stream
// that reads them a window at a time.
void FormatWaveAs(CWaveBuffer& wave, const WaveLayout& layout);

// Writes a canonical 44-byte-header WAV file: a regular file is replaced whole through a
// temporary file in its folder, a device or pipe written straight through. On failure tells
// reporter and leaves any existing file untouched.
bool SaveWave(const CWaveBuffer& wave, const std::string& path, Reporter& reporter);
