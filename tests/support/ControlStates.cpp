// Control states for tests.
#include "ControlStates.h"

#include <cstdlib>
#include <string>

#include "presets/ParameterText.h"

namespace {

// AwayFromStart redraws until the value differs from the start position, so it needs a range of at
// least two positions.
int RandomPosition(const ParameterSpec& parameter, std::mt19937& random, Drawing drawing) {
  std::uniform_int_distribution<int> position(parameter.minimum, parameter.maximum);
  int drawn = position(random);
  while (drawing == Drawing::AwayFromStart && drawn == parameter.start) drawn = position(random);
  return drawn;
}

// Builds the chart as text and lets ParseParameterText turn it into a value, so the points come
// from the parser itself.
ParameterValue DrawnChart(const ParameterSpec& parameter, std::mt19937& random) {
  const ChartShape& shape = parameter.chart;
  // Indexes run from 0 to count - 1, so the chart needs at least one point.
  std::uniform_int_distribution<int32_t> index(0, static_cast<int32_t>(shape.count) - 1);
  std::uniform_int_distribution<int32_t> level(shape.minimum, shape.maximum);
  std::string strokes = "0:" + std::to_string(level(random));
  // Twelve more index:level pairs follow the one at index 0, as in "0:5,17:3"; indexes may repeat
  // or run backwards.
  for (int stroke = 0; stroke < 12; ++stroke) {
    strokes += "," + std::to_string(index(random)) + ":" + std::to_string(level(random));
  }
  ParameterValue value;
  if (!ParseParameterText(parameter, strokes, value)) std::abort();
  return value;
}

}  // namespace

// Row i of the result belongs to parameter i; the same generator state and drawing give the same
// values.
ParameterValues DrawnValues(const EffectDescriptor& effect, std::mt19937& random, Drawing drawing) {
  ParameterValues values = StartValues(effect);
  for (size_t row = 0; row < effect.parameters.size(); ++row) {
    const ParameterSpec& parameter = effect.parameters[row];
    switch (parameter.kind) {
      case ControlKind::Slider:
        values[row].position = RandomPosition(parameter, random, drawing);
        break;
      case ControlKind::RadioPair:
        // AwayFromStart takes 1 without drawing from the generator.
        values[row].position = drawing == Drawing::AwayFromStart
                                   ? 1
                                   : std::uniform_int_distribution<int>(0, 1)(random);
        break;
      case ControlKind::Chart:
        values[row] = DrawnChart(parameter, random);
        break;
    }
  }
  return values;
}

bool SameValues(const ParameterValues& a, const ParameterValues& b) {
  // Checked first, because the loop indexes b by a's size.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].position != b[i].position || a[i].points != b[i].points) return false;
  }
  return true;
}
