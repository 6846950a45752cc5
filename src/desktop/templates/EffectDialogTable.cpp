// The table of the effects' desktop facts, filled while static objects are constructed.
#include "templates/EffectDialogTable.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Filled while static objects are constructed, so it must exist before the first of them.
std::vector<std::pair<const EffectDescriptor*, EffectDialogFacts>>& Entries() {
  static std::vector<std::pair<const EffectDescriptor*, EffectDialogFacts>> entries;
  return entries;
}

}  // namespace

EffectDialogEntry::EffectDialogEntry(const EffectDescriptor& effect,
                                     const EffectDialogFacts& facts) {
  Entries().emplace_back(&effect, facts);
}

const EffectDialogFacts& DialogFactsOf(const EffectDescriptor& effect) {
  for (const auto& [entered, facts] : Entries()) {
    if (entered == &effect) return facts;
  }
  std::abort();
}
