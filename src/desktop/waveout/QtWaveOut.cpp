// Installs the QAudioSink device and takes it down before the program ends.
#include "waveout/QtWaveOut.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "waveout/AudioSinkWaveOut.h"

void InstallQtWaveOut() {
  SetWaveOutFactory([] { return std::make_unique<AudioSinkWaveOut>(); });
  static bool postRoutineAdded = false;
  if (!postRoutineAdded) {
    qAddPostRoutine(&StopAudioBeforeExit);
    postRoutineAdded = true;
  }
}

void StopAudioBeforeExit() {
  SetWaveOutFactory(nullptr);
  AudioSinkWaveOut::ReleaseAll();
}

// The stopped sinks are never destroyed: an answer of the server to one of them may still be
// on its way, and the process ends before anything could read freed memory.
void LeaveWithoutAudioTeardown(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}
