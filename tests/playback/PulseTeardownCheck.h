// Linked into a program, PulseTeardownCheck.cpp writes a line starting with this mark to stderr
// whenever the connection to the audio server is torn down from outside the threaded
// mainloop's thread, without the mainloop's lock, while that thread still runs: libpulse's
// event lists are then changed by two threads at once, which now and then aborts the program.
#pragma once

inline constexpr char kPulseTeardownRaceMark[] = "libpulse teardown race:";
