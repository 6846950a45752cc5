// The Qt widget for each kind of template control, placed at its rectangle.
#pragma once

#include <QString>

#include "platform/DialogUnits.h"

class QWidget;
struct ControlTemplate;

// Creates the control as a child of dialog. Push buttons, radio buttons and sliders take the
// keyboard focus as the template's tab stop says; static controls let the mouse through to
// the dialog, as static controls do.
QWidget* CreateControl(const ControlTemplate& control, QWidget* dialog, DialogBaseUnits base);

// A caption or control text of a template in the program's language.
QString TemplateText(const char* sourceText);

// The ID a control was created with, kNoControlId for none.
int ControlIdOf(const QWidget* control);
