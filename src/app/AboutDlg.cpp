// The About box.
#include "app/AboutDlg.h"

#include "res/templates/DialogTemplates.h"

CAboutDlg::CAboutDlg() : CDialog(AboutBoxTemplate()) {}
