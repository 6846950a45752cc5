// The dialogs' font: the Japanese face the templates name, resolved to one installed here.
#pragma once

#include <QFont>

struct DialogTemplate;

// Maps the template font's names to an installed Japanese proportional gothic face. Call once
// after the QApplication exists, before any dialog is built.
void InstallFontSubstitutes();

QFont TemplateFont(const DialogTemplate& dialogTemplate);
