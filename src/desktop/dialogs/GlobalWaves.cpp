// Defined in one file, in this order: the source before the result, and the player after the
// result, so that it goes, and stops, before the samples it reads.
#include "dialogs/GlobalWaves.h"

CWaveBuffer g_sourceWave;
CWaveBuffer g_resultWave;
WrapRecord g_resultWraps;
WavePlayer g_resultPlayer;
