// Refusing to start without a display.
#include "app/DisplayRequirement.h"

#include <unistd.h>

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "language/Language.h"

namespace {

// Catches a start without a display in two stages, so that it ends in a plain message instead of
// Qt's abort. DisplayIsThere judges by the environment and the arguments alone, before any Qt
// object exists. PlatformStartGuard then covers the building of the application object, where a
// display that is named may still fail to open. Both stages speak through SayDisplayIsNeeded.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

// Qt's -platform option, in either of the forms it takes.
bool PlatformArgument(int argc, char* argv[]) {
  // The platform's name is not looked at: "-platform offscreen" and "-platform xcb" both pass.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "-platform" || argument == "--platform") return true;
  }
  return false;
}

void SayDisplayIsNeeded(const char* why) {
  std::fprintf(stderr, "orbelle: %s\norbelle: %s\n", why,
               InProgramLanguage("画面のないところでは、orbelle-render が同じ効果を"
                                 "コマンドラインで加えます (orbelle-render --help)",
                                 "Where there is none, orbelle-render gives the same effects on "
                                 "the command line (orbelle-render --help)"));
}

// Qt takes a plain function as handler, so the one it replaced is kept here, for passing messages
// on and for Release.
QtMessageHandler g_qtHandler = nullptr;

// Qt's own fatal text would advise reinstalling the program; it is the display that is missing.
void HandleStartMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type != QtFatalMsg) {
    if (g_qtHandler != nullptr) g_qtHandler(type, context, text);
    return;
  }
  SayDisplayIsNeeded(
      InProgramLanguage("画面を開くことができません (Qt のプラットフォームプラグインを"
                        "始められません)。このプログラムにはグラフィカルな画面が必要です",
                        "Cannot open the display (the Qt platform plugin could not start); "
                        "the program needs a graphical session"));
  // Returning would let Qt abort after the fatal message; _exit also skips static destructors
  // while the application object is half built.
  _exit(1);
}

}  // namespace

bool DisplayIsThere(int argc, char* argv[]) {
  // DISPLAY=:99 with no server behind it passes here and fails later, under the guard.
  if (IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM") ||
      PlatformArgument(argc, argv)) {
    return true;
  }
  SayDisplayIsNeeded(InProgramLanguage(
      "画面がありません (DISPLAY も WAYLAND_DISPLAY もありません)。このプログラムには"
      "グラフィカルな画面 (X11 または Wayland) が必要です",
      "No display (neither DISPLAY nor WAYLAND_DISPLAY is set); the program needs a graphical "
      "session (X11 or Wayland)"));
  return false;
}

PlatformStartGuard::PlatformStartGuard() {
  g_qtHandler = qInstallMessageHandler(HandleStartMessage);
}

void PlatformStartGuard::Release() {
  // Runs once: the destructor's second call must not replace a handler installed since.
  if (m_guarding) qInstallMessageHandler(g_qtHandler);
  m_guarding = false;
}
