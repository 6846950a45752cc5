// CAboutDlg: the About box, template 100.
#pragma once

#include "platform/Dialog.h"

class CAboutDlg : public CDialog {
  Q_OBJECT

 public:
  CAboutDlg();
};
