// The WaveOut device over Qt Multimedia, installed as the one CWaveBuffer plays through.
#pragma once

// Call once after the QApplication exists.
void InstallQtWaveOut();
// Call before leaving main(): lets queued audio events settle so teardown is clean.
void DrainAudioBeforeExit();
