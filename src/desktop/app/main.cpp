// The desktop program: the application object's main menu, with the real audio device.
#include <QApplication>
#include <csignal>
#include <optional>

#include "app/DisplayRequirement.h"
#include "app/EffectApp.h"
#include "app/HelpSelfCheck.h"
#include "app/StartupOptions.h"
#include "render/RenderThreads.h"
#include "waveout/QtWaveOut.h"

namespace {

// The application object goes before the program leaves, so that what it hands on at its end
// (the clipboard's text to the desktop's keeper of it) is not lost.
int RunProgram(int argc, char* argv[]) {
  PlatformStartGuard guard;
  QApplication application(argc, argv);
  guard.Release();
  // Wayland desktops find the program's entry, and so its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("orbelle"));
  InstallQtWaveOut();
  CEffectApp effectApp;
  if (HelpSelfCheckRequested()) return RunHelpSelfCheck(effectApp);
  return effectApp.Run();
}

}  // namespace

int main(int argc, char* argv[]) {
  // Past a file-size limit the default action kills the program mid-save, leaving its temporary
  // file; ignored, the write fails and Save cleans up and says so.
  std::signal(SIGXFSZ, SIG_IGN);
  if (const std::optional<int> answered = AnswerStartupOptions(argc, argv)) return *answered;
  if (!DisplayIsThere(argc, argv)) return 1;
  SetRenderThreads(EnvironmentThreadCount());
  LeaveWithoutAudioTeardown(RunProgram(argc, argv));
}
