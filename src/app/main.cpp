// The desktop program: the application object's main menu, with the real audio device.
#include <QApplication>

#include "app/EffectApp.h"
#include "platform/audio/QtWaveOut.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  InstallQtWaveOut();
  CEffectApp effectApp;
  const int status = effectApp.Run();
  DrainAudioBeforeExit();
  return status;
}
