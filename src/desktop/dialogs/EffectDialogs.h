// The dialog the desktop program opens for an effect of the registry.
#pragma once

#include <memory>

#include "dialogs/EffectDlg.h"

// A new dialog object of the kind the effect dialog table names; it reads no wave until it runs.
std::unique_ptr<CEffectDlg> CreateEffectDialog(const EffectDescriptor& effect);
