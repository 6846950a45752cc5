// "-" as INPUT: standard input read whole into memory first, then loaded as a file would be.
#pragma once

#include "audio/LoadResult.h"

class CWaveBuffer;

// Loads every byte of standard input into wave by the rules of a file; the caller names the
// source "-" in its messages.
LoadResult LoadStandardInput(CWaveBuffer& wave);
