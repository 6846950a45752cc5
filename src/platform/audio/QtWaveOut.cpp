// Installs the QAudioSink device and takes it down cleanly before the program ends.
#include "platform/audio/QtWaveOut.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <memory>

#include "platform/audio/AudioSinkWaveOut.h"

namespace {

// Qt 6.4 can crash in libpulse when a sink is torn down with its events still queued and
// the program leaves at once; letting the loop run a little after the teardown avoids it.
constexpr std::chrono::milliseconds kSettleTime{100};

}  // namespace

void InstallQtWaveOut() {
  SetWaveOutFactory([] { return std::make_unique<AudioSinkWaveOut>(); });
  // A last line of defence for a program that forgets DrainAudioBeforeExit: no sink may
  // outlive the application object.
  static bool postRoutineAdded = false;
  if (!postRoutineAdded) {
    qAddPostRoutine(&AudioSinkWaveOut::ReleaseAll);
    postRoutineAdded = true;
  }
}

void DrainAudioBeforeExit() {
  SetWaveOutFactory(nullptr);
  AudioSinkWaveOut::ReleaseAll();
  if (QCoreApplication::instance() == nullptr) return;
  QEventLoop loop;
  QTimer::singleShot(kSettleTime, &loop, &QEventLoop::quit);
  loop.exec();
}
