// CEffectApp: the application object, which runs the main menu and ends with it.
#pragma once

#include "platform/Application.h"

class CEffectApp : public CWinApp {
 public:
  CEffectApp();
  bool InitInstance() override;
};
