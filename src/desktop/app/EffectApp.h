// CEffectApp: the application object, which runs the main menu and ends with it.
#pragma once

#include <QStringList>

#include "platform/Application.h"

class CEffectApp : public CWinApp {
 public:
  CEffectApp();
  bool InitInstance() override;
};

// The file that a file manager or a user hands over as the first argument, a path or a file
// URL, is chosen for the first open dialog.
void ChooseFileFromCommandLine(const QStringList& arguments);
