// Port values to positions.
#include "lv2/ControlPorts.h"

#include <algorithm>
#include <cmath>

int LowestPosition(const ParameterSpec& row) {
  return row.kind == ControlKind::Slider ? row.minimum : 0;
}

int HighestPosition(const ParameterSpec& row) {
  return row.kind == ControlKind::Slider ? row.maximum : 1;
}

int PositionFromPort(float value, const ParameterSpec& row) {
  // Tested first, as clamp would pass NaN on to lround, whose result is then unspecified.
  if (std::isnan(value)) return row.start;
  // Limited before rounding, so even infinity converts; halves round away from zero, 2.5 to 3.
  const double limited = std::clamp<double>(value, LowestPosition(row), HighestPosition(row));
  return static_cast<int>(std::lround(limited));
}
