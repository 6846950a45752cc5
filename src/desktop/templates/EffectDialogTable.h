// The desktop's facts about each effect of the registry: its button on the main menu and the
// group it stands in there, the dialog class that shows it and its dialog template. Each
// effect's template file enters its own effect.
#pragma once

#include "effects/EffectParameters.h"
#include "platform/DialogTemplate.h"

// The shared frame, the frame with the echo engine's progress text, or the frame with two
// time charts drawn by mouse.
enum class DialogKind { Plain, Echo, TimeChart };

// The main menu's groups from top to bottom, each under its banner.
enum class MenuGroup { ForMono, ForStereo, ForMonoAndStereo };

struct EffectDialogFacts {
  int buttonId;
  MenuGroup menuGroup;
  DialogKind dialog;
  const DialogTemplate& (*dialogTemplate)();
};

// Enters an effect with one of these at namespace scope. The library is linked whole, so that
// no entry is dropped.
class EffectDialogEntry {
 public:
  EffectDialogEntry(const EffectDescriptor& effect, const EffectDialogFacts& facts);
};

// The facts entered for effect; an effect of the registry without them is a programming error.
const EffectDialogFacts& DialogFactsOf(const EffectDescriptor& effect);
