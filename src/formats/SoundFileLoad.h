// A whole sound file of any format into memory, and a wave saved in the format its name asks
// for: what the desktop program, which holds its waves to play them, reads and writes.
#pragma once

#include <string>

#include "audio/LoadResult.h"

class CWaveBuffer;
class Reporter;

// LoadWave for a WAV file; any other file libsndfile recognises is decoded whole by the rules of
// SoundFileReader, refused as LoadWave refuses what neither reader takes.
LoadResult LoadSoundFile(CWaveBuffer& wave, const std::string& path);

// SaveWave for a name that OutputFormatForPath gives WAV; FLAC, Ogg, Opus or AIFF as its
// extension says otherwise, replaced as safely. On failure tells reporter.
bool SaveSoundFile(const CWaveBuffer& wave, const std::string& path, Reporter& reporter);
