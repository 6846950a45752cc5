// The two waves of a run, the file the user opened and the effect's output, and the player
// that the output is heard through.
#pragma once

#include "audio/WaveBuffer.h"
#include "audio/WavePlayer.h"

extern CWaveBuffer g_sourceWave;
extern CWaveBuffer g_resultWave;
extern WavePlayer g_resultPlayer;
