// From the dialog kind the desktop's table gives an effect to the dialog class that shows it.
#include "dialogs/EffectDialogs.h"

#include <cstdlib>

#include "dialogs/EchoEffectDlg.h"
#include "dialogs/ImageMoveDlg.h"
#include "templates/EffectDialogTable.h"

std::unique_ptr<CEffectDlg> CreateEffectDialog(const EffectDescriptor& effect) {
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
