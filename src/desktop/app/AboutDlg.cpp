// The About box.
#include "app/AboutDlg.h"

#include "templates/DialogTemplates.h"

CAboutDlg::CAboutDlg() : CDialog(AboutBoxTemplate()) {}
