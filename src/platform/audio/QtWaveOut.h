// Installs the WaveOut device over Qt Multimedia as the one CWaveBuffer plays through.
#pragma once

void InstallQtWaveOut();
