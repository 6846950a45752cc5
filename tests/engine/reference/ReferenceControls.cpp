// The reference's controls looked up by effect, and their start positions.
#include "reference/ReferenceControls.h"

namespace reference {

// The pointers lead into the constant table behind Controls(), so they outlive the call; an
// unknown effect gives an empty list.
std::vector<const RefControl*> ControlsOf(const std::string& effect) {
  std::vector<const RefControl*> controls;
  for (const RefControl& control : reference::Controls()) {
    if (effect == control.effect) controls.push_back(&control);
  }
  return controls;
}

std::vector<std::string> EffectNames() {
  std::vector<std::string> names;
  for (const RefControl& control : reference::Controls()) {
    // Only a neighbour's repeat is dropped, so each effect's rows must stand together in the
    // table.
    if (names.empty() || names.back() != control.effect) names.push_back(control.effect);
  }
  return names;
}

RefParams StartParams(const std::string& effect) {
  RefParams params;
  for (const RefControl* control : ControlsOf(effect)) {
    if (control->kind == RefControlKind::Chart) {
      // A chart gets kChartPoints copies of its start value, a slider or radio pair just one
      // number.
      params.charts[control->name].assign(reference::kChartPoints, control->start);
    } else {
      params.positions[control->name] = control->start;
    }
  }
  return params;
}

}  // namespace reference
