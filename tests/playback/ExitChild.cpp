// A program that plays the result and leaves in the way its argument names, for the test that
// the program always ends cleanly.
#include <QCoreApplication>
#include <QTimer>
#include <string_view>

#include "PlaybackSupport.h"
#include "dialogs/GlobalWaves.h"
#include "waveout/QtWaveOut.h"

namespace {

void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void WaitForNotices(const RecordingListener& listener, size_t count) {
  while (listener.notices.size() < count) RunEventsFor(1);
}

// Modes: "playing" leaves while the sound plays, "stopped" after Stop, "ended" after the
// sound has ended by itself, "at-once" right after Play, "replayed" after short sounds played
// one after another, each stopped on its end notice as the dialog does.
int PlayAndReturn(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  if (argc != 2) return 2;
  const std::string_view mode = argv[1];
  InstallQtWaveOut();
  const int soundMs = mode == "replayed" ? 60 : mode == "ended" ? 200 : 2000;
  BuildTestSound(g_resultWave, 16, 44100, 0, soundMs);
  RecordingListener listener;
  RecordingReporter reporter;
  if (!g_resultPlayer.Play(g_resultWave, listener, reporter)) return 3;
  if (mode == "playing") {
    RunEventsFor(200);
  } else if (mode == "stopped") {
    RunEventsFor(200);
    g_resultPlayer.Stop();
  } else if (mode == "ended") {
    WaitForNotices(listener, 1);
    g_resultPlayer.Stop();
  } else if (mode == "replayed") {
    for (size_t round = 1; round < 10; ++round) {
      WaitForNotices(listener, round);
      g_resultPlayer.Stop();
      if (!g_resultPlayer.Play(g_resultWave, listener, reporter)) return 3;
    }
    WaitForNotices(listener, 10);
    g_resultPlayer.Stop();
  } else if (mode != "at-once") {
    return 2;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) { LeaveWithoutAudioTeardown(PlayAndReturn(argc, argv)); }
