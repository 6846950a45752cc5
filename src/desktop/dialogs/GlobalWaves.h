// The two waves of a run, the file the user opened and the effect's output, the record of what
// the render that made the output stored wrapped, and the player that the output is heard
// through.
#pragma once

#include "audio/WaveBuffer.h"
#include "audio/WavePlayer.h"
#include "audio/WrapRecord.h"

extern CWaveBuffer g_sourceWave;
extern CWaveBuffer g_resultWave;
extern WrapRecord g_resultWraps;
extern WavePlayer g_resultPlayer;
