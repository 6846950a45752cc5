// The two waves of a run, the file the user opened and the effect's output, what loading the
// file found, the record of what the render that made the output stored wrapped, and the
// player that the output is heard through.
#pragma once

#include <string>

#include "audio/LoadResult.h"
#include "audio/LoadedSource.h"
#include "audio/WaveBuffer.h"
#include "audio/WavePlayer.h"
#include "audio/WrapRecord.h"

extern CWaveBuffer g_sourceWave;
extern LoadedSource g_loadedSource;
extern CWaveBuffer g_resultWave;
extern WrapRecord g_resultWraps;
extern WavePlayer g_resultPlayer;

// Loads path, WAV or another format, into g_sourceWave and keeps in g_loadedSource what the load
// found, empty when it failed.
LoadResult LoadSourceWave(const std::string& path);
