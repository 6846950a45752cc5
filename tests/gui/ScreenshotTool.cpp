// Renders the main menu, the About box and every effect dialog, as they open in each language,
// and the sound view of a street echo in a light and a dark palette, to PNG files in the folder
// given on the command line, for checking them by eye.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

#include "app/AboutDlg.h"
#include "app/MainMenuDlg.h"
#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "dialogs/EffectDialogs.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "language/Language.h"
#include "platform/Application.h"
#include "platform/Translations.h"
#include "soundview/SoundViewWindow.h"
#include "templates/DialogTemplates.h"

namespace {

// Writes each window to a PNG by showing it, letting Qt handle the pending events and grabbing its
// contents. main goes through the languages and saves the dialogs in each, then SaveSoundView
// renders an echo of a generated tone and saves that view in two palettes. A failed image is
// printed and remembered in ok while the remaining ones are still written.
bool Save(CDialog& dialog, const QDir& folder, const QString& name) {
  dialog.Create();
  dialog.show();
  QApplication::processEvents();
  const QString path = folder.filePath(QString::number(dialog.Template().id) + "-" + name + ".png");
  const bool saved = dialog.grab().save(path);
  dialog.hide();
  std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
  return saved;
}

class SilentReporter : public Reporter {
 public:
  void Report(const std::string&) override {}
};

// Two seconds of a gliding tone, louder on the left, so the echo lengthens it and wraps.
void FillSource(CWaveBuffer& source) {
  constexpr uint32_t kRate = 22050;
  source.SetFormat(2, kRate, 16);
  source.ResizeFrames(2 * kRate);
  for (uint32_t frame = 0; frame < 2 * kRate; ++frame) {
    const double t = static_cast<double>(frame) / kRate;
    // The loudness starts anew every half second, falling from 1 to exp(-1.5), about 0.22.
    const double envelope = std::exp(-3.0 * std::fmod(t, 0.5));
    // The phase grows with 220t + 110t², so the pitch, its rate of change, glides from 220 Hz to
    // 660 Hz at two seconds.
    const double tone = std::sin(2 * M_PI * (220 + 110 * t) * t) * envelope;
    // Both peaks stay below 32767, the largest 16-bit sample, so the source itself does not wrap.
    source.PutSample(frame, static_cast<int32_t>(30000 * tone), 1);
    source.PutSample(frame, static_cast<int32_t>(18000 * tone), 2);
  }
}

QPalette DarkPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, QColor(45, 45, 48));
  palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
  palette.setColor(QPalette::Base, QColor(28, 28, 30));
  palette.setColor(QPalette::Text, QColor(235, 235, 235));
  palette.setColor(QPalette::Mid, QColor(90, 90, 96));
  palette.setColor(QPalette::Highlight, QColor(80, 160, 240));
  return palette;
}

bool SaveSoundView(const QDir& folder) {
  CWaveBuffer source;
  CWaveBuffer result;
  SilentReporter reporter;
  FillSource(source);
  // The result has to be prepared from the source before the effect renders into it.
  if (!PrepareResult(source, result, reporter)) return false;
  const EffectDescriptor& echo = *FindEffect("street-echo");
  RenderContext context{reporter, nullptr};
  WrapRecord wraps;
  echo.render(source, result, wraps, StartValues(echo), context);
  bool ok = true;
  for (const bool dark : {false, true}) {
    SoundViewWindow view(nullptr);
    // Set before the view is shown, so its first painting already uses the dark colours.
    if (dark) view.setPalette(DarkPalette());
    view.ShowSource(source, {});
    // Fixed marks, two on neighbouring frames and one apart, rather than those the render recorded
    // in wraps; both pictures thus show the same ones.
    view.ShowResult(result, WrapMarks{3, {30000, 30001, 52000}});
    view.show();
    QApplication::processEvents();
    const QString path = folder.filePath(dark ? "sound-view-dark.png" : "sound-view-light.png");
    const bool saved = view.grab().save(path);
    std::printf("%s %s\n", saved ? "wrote" : "FAILED", qPrintable(path));
    ok &= saved;
  }
  return ok;
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT-FOLDER\n", argv[0]);
    // Exit codes: 2 for a wrong call, 1 when the folder cannot be made or an image fails, 0
    // otherwise.
    return 2;
  }
  SetUpPlatform();
  InstallResourceImages();
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  if (!folder.mkpath(".")) return 1;
  bool ok = true;
  for (const auto& [language, suffix] :
       {std::pair{Language::Japanese, "-ja"}, std::pair{Language::English, "-en"}}) {
    // The language and its translations are set before the dialogs are constructed, so they open
    // with the right texts.
    SetProgramLanguage(language);
    InstallTranslations();
    CMainMenuDlg mainMenu;
    ok &= Save(mainMenu, folder, QStringLiteral("main-menu") + suffix);
    CAboutDlg about;
    ok &= Save(about, folder, QStringLiteral("about") + suffix);
    for (const EffectDescriptor* effect : AllEffects()) {
      const std::unique_ptr<CEffectDlg> dialog = CreateEffectDialog(*effect);
      ok &= Save(*dialog, folder, QString::fromUtf8(effect->cliName) + suffix);
    }
  }
  ok &= SaveSoundView(folder);
  return ok ? 0 : 1;
}
