// Dialog units to pixels, with the base units of the dialog's font as the Windows dialog
// manager measures them.
#pragma once

#include <QRect>

class QFont;
struct DialogRect;

struct DialogBaseUnits {
  int x;  // average character width
  int y;  // character height
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// a × b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

int DluToPixelsX(int dlu, DialogBaseUnits base);
int DluToPixelsY(int dlu, DialogBaseUnits base);
QRect DluToPixels(const DialogRect& rect, DialogBaseUnits base);
