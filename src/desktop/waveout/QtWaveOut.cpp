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

// Neither the engine nor a retired sink is destroyed: an answer of the server to a sink may
// still be on its way, and the process ends before anything could read freed memory.
void LeaveWithoutAudioTeardown(int status) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}
