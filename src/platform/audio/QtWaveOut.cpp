// Placeholder until the Qt Multimedia device lands: no device, so Play reports that.
#include "platform/audio/QtWaveOut.h"

void InstallQtWaveOut() {}
void DrainAudioBeforeExit() {}
