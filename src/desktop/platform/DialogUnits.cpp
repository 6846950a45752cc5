// Base units and the dialog-unit conversion.
#include "platform/DialogUnits.h"

#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>

#include "platform/DialogTemplate.h"

// Measures a font and scales template coordinates by it: a horizontal unit is a quarter of the
// base width, a vertical one an eighth of the base height.
DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The average of the 52 letters, rounded as the dialog manager rounds it.
  return {(width / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c) {
  const int64_t product = static_cast<int64_t>(a) * b;
  // Adding half the divisor before dividing magnitudes rounds to nearest: 7 × 6 / 4 gives (42 + 2)
  // / 4 = 11, and -7 gives -11. c must not be zero.
  const int64_t half = std::llabs(c) / 2;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::llabs(product) + half) / std::llabs(c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

int DluToPixelsX(int dlu, DialogBaseUnits base) { return MulDiv(dlu, base.x, 4); }
int DluToPixelsY(int dlu, DialogBaseUnits base) { return MulDiv(dlu, base.y, 8); }

QRect DluToPixels(const DialogRect& rect, DialogBaseUnits base) {
  return {DluToPixelsX(rect.x, base), DluToPixelsY(rect.y, base), DluToPixelsX(rect.width, base),
          DluToPixelsY(rect.height, base)};
}
