// "-" as INPUT: standard input read whole into memory first, then loaded as a file would be.
#pragma once

#include <string>

class CWaveBuffer;
class Reporter;

// Loads every byte of standard input into wave by the rules of a file, with "-" naming the
// source in every message.
bool LoadStandardInput(CWaveBuffer& wave, Reporter& reporter);
