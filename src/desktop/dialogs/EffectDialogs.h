// The ten effect dialogs, and the one to open for each effect of the registry.
#pragma once

#include <memory>

#include "dialogs/EchoEffectDlg.h"
#include "dialogs/EffectDlg.h"
#include "dialogs/ImageMoveDlg.h"

class CWideSpaceDlg : public CEffectDlg {
 public:
  CWideSpaceDlg();
};

class CPitchSplitDlg : public CEffectDlg {
 public:
  CPitchSplitDlg();
};

class CImageRotateDlg : public CEffectDlg {
 public:
  CImageRotateDlg();
};

class CPowerStereoDlg : public CEffectDlg {
 public:
  CPowerStereoDlg();
};

class CSurroundDlg : public CEffectDlg {
 public:
  CSurroundDlg();
};

class CHallEchoDlg : public CEchoEffectDlg {
 public:
  CHallEchoDlg();
};

class CStreetEchoDlg : public CEchoEffectDlg {
 public:
  CStreetEchoDlg();
};

class CChorusDlg : public CEffectDlg {
 public:
  CChorusDlg();
};

class CPhaseInvertDlg : public CEffectDlg {
 public:
  CPhaseInvertDlg();
};

// A new dialog object for effect; it reads no wave until it runs.
std::unique_ptr<CEffectDlg> CreateEffectDialog(const EffectDescriptor& effect);
