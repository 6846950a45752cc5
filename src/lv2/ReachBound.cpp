// The largest reach, taken over each control's ends and every control at either end at once:
// every reach grows or shrinks steadily with each control, so its largest lies at such a corner.
#include "lv2/ReachBound.h"

#include <algorithm>

namespace {

// Any length: only the image movement's reach speaks of it, and not of its frames before and
// after.
constexpr uint32_t kAnySourceFrames = 1u << 20;

}  // namespace

RenderReach LargestReach(const EffectDescriptor& effect, uint32_t sampleRate) {
  RenderReach largest;
  const auto take = [&](const ParameterValues& values) {
    const RenderReach reach = effect.reach(values, sampleRate, kAnySourceFrames);
    largest.before = std::max(largest.before, reach.before);
    largest.after = std::max(largest.after, reach.after);
  };
  const ParameterValues start = StartValues(effect);
  const auto atEnd = [&](ParameterValues& values, size_t row, bool high) {
    const ParameterSpec& parameter = effect.parameters[row];
    if (parameter.kind == ControlKind::Slider)
      values[row].position = high ? parameter.maximum : parameter.minimum;
    if (parameter.kind == ControlKind::RadioPair) values[row].position = high ? 1 : 0;
  };
  take(start);
  for (const bool high : {false, true}) {
    ParameterValues corner = start;
    for (size_t row = 0; row < start.size(); ++row) {
      atEnd(corner, row, high);
      ParameterValues one = start;
      atEnd(one, row, high);
      take(one);
    }
    take(corner);
  }
  return largest;
}
