// From an effect's dialog kind to the dialog class that shows it.
#include "dialogs/EffectDialogs.h"

#include <cstdlib>

#include "dialogs/EchoEffectDlg.h"
#include "dialogs/ImageMoveDlg.h"

std::unique_ptr<CEffectDlg> CreateEffectDialog(const EffectDescriptor& effect) {
  switch (effect.dialog) {
    case DialogKind::Plain:
      return std::make_unique<CEffectDlg>(effect);
    case DialogKind::Echo:
      return std::make_unique<CEchoEffectDlg>(effect);
    case DialogKind::TimeChart:
      return std::make_unique<CImageMoveDlg>(effect);
  }
  std::abort();
}
