// The WaveOut device over Qt Multimedia, installed as the one every WavePlayer plays through, and
// the way a program that used it ends.
#pragma once

// Call once after the QApplication exists. When the application object goes, every sink stops.
void InstallQtWaveOut();

// Takes the device away and stops every sink without telling any listener, whose window may
// be gone.
void StopAudioBeforeExit();

// Ends the process with status, to be called once the application object and everything else
// of the caller's is gone: flushes stdout and stderr, then leaves without running the exit
// handlers. Qt 6.4's audio engine disconnects from the server in one of them without holding
// its mainloop's lock while the mainloop's thread still runs, and the program now and then
// crashes in libpulse when the two threads meet in its event lists.
[[noreturn]] void LeaveWithoutAudioTeardown(int status);
