// The desktop program: the application object's main menu, with the real audio device.
#include <QApplication>
#include <csignal>

#include "app/EffectApp.h"
#include "app/HelpSelfCheck.h"
#include "render/RenderThreads.h"
#include "waveout/QtWaveOut.h"

int main(int argc, char* argv[]) {
  // Past a file-size limit the default action kills the program mid-save, leaving its temporary
  // file; ignored, the write fails and Save cleans up and says so.
  std::signal(SIGXFSZ, SIG_IGN);
  SetRenderThreads(EnvironmentThreadCount());
  QApplication application(argc, argv);
  // Wayland desktops find the program's entry, and so its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("orbelle"));
  InstallQtWaveOut();
  CEffectApp effectApp;
  if (HelpSelfCheckRequested()) return RunHelpSelfCheck(effectApp);
  const int status = effectApp.Run();
  DrainAudioBeforeExit();
  return status;
}
