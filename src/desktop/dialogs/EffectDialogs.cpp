// From the dialog kind the desktop's table gives an effect to the dialog class that shows it.
#include "dialogs/EffectDialogs.h"

#include <cstdlib>

#include "dialogs/EchoEffectDlg.h"
#include "dialogs/ImageMoveDlg.h"
#include "templates/EffectDialogTable.h"

namespace {

std::unique_ptr<CEffectDlg> DialogOfItsKind(const EffectDescriptor& effect) {
  switch (DialogFactsOf(effect).dialog) {
    case DialogKind::Plain:
      return std::make_unique<CEffectDlg>(effect);
    case DialogKind::Echo:
      return std::make_unique<CEchoEffectDlg>(effect);
    case DialogKind::TimeChart:
      return std::make_unique<CImageMoveDlg>(effect);
  }
  std::abort();
}

}  // namespace

// The help's section of each effect is anchored by the effect's command-line name.
std::unique_ptr<CEffectDlg> CreateEffectDialog(const EffectDescriptor& effect) {
  std::unique_ptr<CEffectDlg> dialog = DialogOfItsKind(effect);
  dialog->SetHelpSection(QString::fromUtf8(effect.cliName));
  return dialog;
}
