// The reference's controls looked up by effect, and their start positions.
#include "reference/ReferenceControls.h"

#include <algorithm>

#include "effects/EffectRegistry.h"

namespace reference {

std::vector<const RefControl*> ControlsOf(const std::string& effect) {
  std::vector<const RefControl*> controls;
  for (const RefControl& control : reference::Controls()) {
    // Points into the table instead of copying, so the result is good for as long as that table
    // stands unchanged. An unknown effect gives an empty list.
    if (effect == control.effect) controls.push_back(&control);
  }
  return controls;
}

std::vector<std::string> EffectNames() {
  const std::vector<std::string> rendered = RenderedEffects();
  std::vector<std::string> names;
  for (const EffectDescriptor* effect : AllEffects()) {
    if (std::find(rendered.begin(), rendered.end(), effect->cliName) != rendered.end()) {
      names.emplace_back(effect->cliName);
    }
  }
  for (const std::string& name : rendered) {
    // Searches the list as it grows, so a name rendered twice is still added once.
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

RefParams StartParams(const std::string& effect) {
  RefParams params;
  for (const RefControl* control : ControlsOf(effect)) {
    if (control->kind == RefControlKind::Chart) {
      // A chart has no single position: its start value is repeated for each of its kChartPoints
      // points, while other kinds store one number.
      params.charts[control->name].assign(reference::kChartPoints, control->start);
    } else {
      params.positions[control->name] = control->start;
    }
  }
  return params;
}

}  // namespace reference
