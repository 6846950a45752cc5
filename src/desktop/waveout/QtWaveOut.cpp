// Installs the QAudioSink device and takes it down cleanly before the program ends.
#include "waveout/QtWaveOut.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>

#include "waveout/AudioSinkWaveOut.h"
#include "waveout/RetiredSinks.h"

namespace {

// Qt 6.4 can crash in libpulse when a sink is torn down while the server still has answers
// for it; once the streams are stopped, this is ample time for those answers to arrive.
constexpr std::chrono::milliseconds kSettleTime{100};

void ReleaseEverySink() {
  AudioSinkWaveOut::ReleaseAll();
  DestroyRetiredSinks();
}

}  // namespace

void InstallQtWaveOut() {
  SetWaveOutFactory([] { return std::make_unique<AudioSinkWaveOut>(); });
  // A last line of defence for a program that forgets DrainAudioBeforeExit: no sink may
  // outlive the application object.
  static bool postRoutineAdded = false;
  if (!postRoutineAdded) {
    qAddPostRoutine(&ReleaseEverySink);
    postRoutineAdded = true;
  }
}

void DrainAudioBeforeExit() {
  SetWaveOutFactory(nullptr);
  AudioSinkWaveOut::ReleaseAll();
  if (QCoreApplication::instance() != nullptr) {
    QEventLoop loop;
    QTimer::singleShot(kSettleTime, &loop, &QEventLoop::quit);
    loop.exec();
  }
  DestroyRetiredSinks();
}
