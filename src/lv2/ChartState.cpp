// Charts to text and back.
#include "lv2/ChartState.h"

#include <charconv>

std::string ChartText(const std::vector<int32_t>& points) {
  std::string text;
  for (const int32_t point : points) {
    if (!text.empty()) text += ' ';
    text += std::to_string(point);
  }
  return text;
}

std::optional<std::vector<int32_t>> ChartFromText(std::string_view text, const ChartShape& shape) {
  std::vector<int32_t> points;
  const char* at = text.data();
  const char* end = text.data() + text.size();
  while (at != end) {
    // Runs of spaces, leading and trailing ones too, are skipped without adding a point.
    if (*at == ' ') {
      ++at;
      continue;
    }
    int32_t point = 0;
    const auto [next, error] = std::from_chars(at, end, point);
    // from_chars stops at the first character it cannot use: "12x" parses as 12 and is refused for
    // the x left behind, while a number too big for int32_t gives an error.
    if (error != std::errc() || (next != end && *next != ' ')) return std::nullopt;
    if (point < shape.minimum || point > shape.maximum) return std::nullopt;
    points.push_back(point);
    at = next;
  }
  if (points.size() != shape.count) return std::nullopt;
  return points;
}
