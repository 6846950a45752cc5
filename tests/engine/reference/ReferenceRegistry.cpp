// The effects entered into the reference, with their controls, and the render by name.
#include <stdexcept>

#include "reference/ReferenceEffects.h"

namespace reference {
namespace {

struct EnteredEffect {
  const char* name;
  RefRender render;
};

// Filled while static objects are constructed, so each must exist before the first entry.
std::vector<EnteredEffect>& EnteredEffects() {
  static std::vector<EnteredEffect> effects;
  return effects;
}

std::vector<RefControl>& EnteredControls() {
  static std::vector<RefControl> controls;
  return controls;
}

}  // namespace

RefEffectEntry::RefEffectEntry(const char* effect, RefRender render,
                               std::initializer_list<RefControlRow> rows) {
  EnteredEffects().push_back({effect, render});
  for (const RefControlRow& row : rows) {
    EnteredControls().push_back({effect, row.name, row.kind, row.minimum, row.maximum, row.start});
  }
}

std::span<const RefControl> Controls() { return EnteredControls(); }

std::vector<std::string> RenderedEffects() {
  std::vector<std::string> names;
  for (const EnteredEffect& effect : EnteredEffects()) names.emplace_back(effect.name);
  return names;
}

bool Render(const std::string& effect, const RefWave& source, RefWave& result,
            const RefParams& params, std::vector<std::string>* progress) {
  for (const EnteredEffect& entered : EnteredEffects()) {
    if (effect == entered.name) return entered.render(source, result, params, progress);
  }
  throw std::invalid_argument("no reference for effect " + effect);
}

}  // namespace reference
