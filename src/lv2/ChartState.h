// A chart's points as the plug-in's state keeps them: a line of whole numbers, parsed back only
// when it holds exactly the chart's points, each within its range.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effects/EffectParameters.h"

std::string ChartText(const std::vector<int32_t>& points);
std::optional<std::vector<int32_t>> ChartFromText(std::string_view text, const ChartShape& shape);
