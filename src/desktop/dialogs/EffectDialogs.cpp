// The effect dialog classes and the table from effect to dialog.
#include "dialogs/EffectDialogs.h"

#include <cstdlib>

#include "effects/Chorus.h"
#include "effects/HallEcho.h"
#include "effects/ImageMove.h"
#include "effects/ImageRotate.h"
#include "effects/PhaseInvert.h"
#include "effects/PitchSplit.h"
#include "effects/PowerStereo.h"
#include "effects/StreetEcho.h"
#include "effects/Surround.h"
#include "effects/WideSpace.h"

CWideSpaceDlg::CWideSpaceDlg() : CEffectDlg(kWideSpaceEffect) {}
CPitchSplitDlg::CPitchSplitDlg() : CEffectDlg(kPitchSplitEffect) {}
CImageRotateDlg::CImageRotateDlg() : CEffectDlg(kImageRotateEffect) {}
CPowerStereoDlg::CPowerStereoDlg() : CEffectDlg(kPowerStereoEffect) {}
CSurroundDlg::CSurroundDlg() : CEffectDlg(kSurroundEffect) {}
CHallEchoDlg::CHallEchoDlg() : CEchoEffectDlg(kHallEchoEffect) {}
CStreetEchoDlg::CStreetEchoDlg() : CEchoEffectDlg(kStreetEchoEffect) {}
CChorusDlg::CChorusDlg() : CEffectDlg(kChorusEffect) {}
CPhaseInvertDlg::CPhaseInvertDlg() : CEffectDlg(kPhaseInvertEffect) {}

namespace {

template <class Dialog>
std::unique_ptr<CEffectDlg> Make() {
  return std::make_unique<Dialog>();
}

struct DialogOfEffect {
  const EffectDescriptor* effect;
  std::unique_ptr<CEffectDlg> (*create)();
};

const DialogOfEffect kDialogs[] = {
    {&kWideSpaceEffect, Make<CWideSpaceDlg>},     {&kPitchSplitEffect, Make<CPitchSplitDlg>},
    {&kImageMoveEffect, Make<CImageMoveDlg>},     {&kImageRotateEffect, Make<CImageRotateDlg>},
    {&kPowerStereoEffect, Make<CPowerStereoDlg>}, {&kSurroundEffect, Make<CSurroundDlg>},
    {&kHallEchoEffect, Make<CHallEchoDlg>},       {&kStreetEchoEffect, Make<CStreetEchoDlg>},
    {&kChorusEffect, Make<CChorusDlg>},           {&kPhaseInvertEffect, Make<CPhaseInvertDlg>},
};

}  // namespace

std::unique_ptr<CEffectDlg> CreateEffectDialog(const EffectDescriptor& effect) {
  for (const DialogOfEffect& entry : kDialogs) {
    if (entry.effect == &effect) return entry.create();
  }
  std::abort();
}
