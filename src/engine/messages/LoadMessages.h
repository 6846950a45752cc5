// The texts that tell the user what came of reading a WAV file, keyed by the outcome, with
// the file's path put where each text names it.
#pragma once

#include <string>

#include "audio/LoadResult.h"

// Why the file at path was not loaded. An unsupported format gets a second line naming what
// the file holds; a source too long its length and the limit; one that memory could not hold
// what it needs.
std::string LoadFailureText(const LoadResult& result, const std::string& path);

// For a command line: how sox or ffmpeg turn a file of an unsupported format into one that
// loads, as commands on the real path; "" where a conversion would not help.
std::string ConversionHint(const LoadResult& result, const std::string& path);

// What a wave of frames at rate needs in memory, said where the memory could not be had.
std::string MemoryNeedText(uint64_t frames, uint32_t rate, uint64_t bytes);

// The note for a file that ended before its data chunk's declared size.
std::string EndedBeforeDeclaredSizeText(const std::string& path);

// The note for a float source whose samples beyond full scale were read limited.
std::string BeyondFullScaleText(uint64_t samples);
