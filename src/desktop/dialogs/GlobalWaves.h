// The two waves of a run: the file the user opened, and the effect's output.
#pragma once

#include "audio/WaveBuffer.h"

extern CWaveBuffer g_sourceWave;
extern CWaveBuffer g_resultWave;
