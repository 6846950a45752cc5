// Defined in one file, the source before the result, so they are built in that order.
#include "dialogs/GlobalWaves.h"

CWaveBuffer g_sourceWave;
CWaveBuffer g_resultWave;
