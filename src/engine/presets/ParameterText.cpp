// Parameter values to and from text.
#include "presets/ParameterText.h"

#include <algorithm>
#include <charconv>

#include "chart/TimeChart.h"

namespace {

bool ParseInteger(std::string_view text, long long& value) {
  // Must come before the look at the first character, which an empty view does not have.
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // std::from_chars accepts a minus sign but no plus sign, so a leading '+' is stepped over here:
  // "+5" reads as 5.
  if (*first == '+') ++first;
  const auto [end, status] = std::from_chars(first, last, value);
  // The number must use up the whole text: "12a" stops before the 'a' and is refused, as is a
  // number too large for long long.
  return status == std::errc() && end == last && first != last;
}

bool ParseSlider(const ParameterSpec& parameter, std::string_view text, ParameterValue& value) {
  long long number = 0;
  // The range is checked on the wide number, before the cast to int could change its value.
  if (!ParseInteger(text, number) || number < parameter.minimum || number > parameter.maximum) {
    return false;
  }
  value.position = static_cast<int>(number);
  return true;
}

bool ParseRadio(const ParameterSpec& parameter, std::string_view text, ParameterValue& value) {
  // The index of the matching choice is the stored position, 0 or 1. The match is exact, upper and
  // lower case included.
  for (int i = 0; i < 2; ++i) {
    if (text == parameter.choices[i]) {
      value.position = i;
      return true;
    }
  }
  return false;
}

// ParseChart and StrokeRestores both begin with this same state, so a stroke tried while writing
// acts on the same chart as one applied while reading.
void StartChart(CTimeChart& chart, const ChartShape& shape) {
  chart.Init(shape.count, shape.minimum, shape.maximum, shape.start);
}

// Consecutive points are applied as strokes of the chart editor, in index and value terms.
bool ParseChart(const ParameterSpec& parameter, std::string_view text, ParameterValue& value) {
  const ChartShape& shape = parameter.chart;
  CTimeChart chart;
  StartChart(chart, shape);
  bool havePrevious = false;
  long long previousIndex = 0;
  long long previousValue = 0;
  size_t begin = 0;
  while (true) {
    const size_t comma = text.find(',', begin);
    const std::string_view point = text.substr(
        begin, comma == std::string_view::npos ? std::string_view::npos : comma - begin);
    const size_t colon = point.find(':');
    // This also refuses an empty text and the empty item after a trailing comma, since neither
    // holds a colon.
    if (colon == std::string_view::npos) return false;
    long long index = 0;
    long long pointValue = 0;
    if (!ParseInteger(point.substr(0, colon), index) ||
        !ParseInteger(point.substr(colon + 1), pointValue)) {
      return false;
    }
    if (index < 0 || index >= shape.count || pointValue < shape.minimum ||
        pointValue > shape.maximum) {
      return false;
    }
    // The first point has no predecessor, so its stroke begins and ends on itself; each later
    // stroke begins where the last one ended. "0:-90,254:90" makes one stroke at index 0 and one
    // from 0 to 254.
    const long long fromIndex = havePrevious ? previousIndex : index;
    const long long fromValue = havePrevious ? previousValue : pointValue;
    chart.StrokeValues(static_cast<int32_t>(fromIndex), static_cast<int32_t>(fromValue),
                       static_cast<int32_t>(index), static_cast<int32_t>(pointValue));
    havePrevious = true;
    previousIndex = index;
    previousValue = pointValue;
    if (comma == std::string_view::npos) break;
    begin = comma + 1;
  }
  // Assigned only after every point has been accepted, so a refused text leaves value as it was.
  value.points = chart.Values();
  return true;
}

// Whether one stroke from point first to point last gives back every value between them.
bool StrokeRestores(const ChartShape& shape, const std::vector<int32_t>& points, size_t first,
                    size_t last) {
  CTimeChart chart;
  StartChart(chart, shape);
  chart.StrokeValues(static_cast<int32_t>(first), points[first], static_cast<int32_t>(last),
                     points[last]);
  // Both end points are compared too, hence last + 1. The points must be no more than the chart's
  // count, or the comparison would run past the chart's values.
  return std::equal(points.begin() + first, points.begin() + last + 1,
                    chart.Values().begin() + first);
}

std::string ChartText(const ChartShape& shape, const std::vector<int32_t>& points) {
  if (points.empty()) return {};
  std::string text = "0:" + std::to_string(points[0]);
  size_t from = 0;
  // Each turn looks for the longest stroke from the current point that gives back the values it
  // spans. The search stops at the direct neighbour without testing it, so every turn moves on by
  // at least one point and the loop ends.
  while (from + 1 < points.size()) {
    // The truncations of a short stroke can differ from a long one's: the farthest point
    // that works is found from the end back.
    size_t to = points.size() - 1;
    while (to > from + 1 && !StrokeRestores(shape, points, from, to)) --to;
    text += "," + std::to_string(to) + ":" + std::to_string(points[to]);
    from = to;
  }
  return text;
}

}  // namespace

bool ParseParameterText(const ParameterSpec& parameter, std::string_view text,
                        ParameterValue& value) {
  switch (parameter.kind) {
    case ControlKind::Slider:
      return ParseSlider(parameter, text, value);
    case ControlKind::RadioPair:
      return ParseRadio(parameter, text, value);
    case ControlKind::Chart:
      return ParseChart(parameter, text, value);
  }
  return false;
}

std::string ParameterText(const ParameterSpec& parameter, const ParameterValue& value) {
  switch (parameter.kind) {
    case ControlKind::Slider:
      return std::to_string(value.position);
    case ControlKind::RadioPair:
      // A position other than 0 counts as the second choice, which keeps the index within the
      // pair.
      return parameter.choices[value.position == 0 ? 0 : 1];
    case ControlKind::Chart:
      return ChartText(parameter.chart, value.points);
  }
  return {};
}
