// The effects' and parameters' texts in both languages.
#include "cli/EffectTexts.h"

#include "effects/EffectRegistry.h"

namespace {

// Each text is picked from a descriptor's pair of wordings, and a language other than Japanese
// gets the English one. The chosen pointer goes straight into a std::string, so a null wording
// must not get that far; EveryEffectTextIsTranslated looks for such gaps by walking the whole
// registry. Where a row has no unit of its own, ParameterUnit answers from the kind of control
// instead.
const char* InLanguage(const Wording& wording, Language language) {
  return language == Language::Japanese ? wording.japanese : wording.english;
}

bool IsWritten(const char* text) { return text != nullptr && *text != '\0'; }

bool IsWrittenInBoth(const Wording& wording) {
  return IsWritten(wording.japanese) && IsWritten(wording.english);
}

}  // namespace

std::string EffectButtonName(const EffectDescriptor& effect, Language language) {
  return InLanguage(effect.name, language);
}

std::string EffectSummary(const EffectDescriptor& effect, Language language) {
  return InLanguage(effect.summary, language);
}

std::string ParameterUnit(const ParameterSpec& parameter, Language language) {
  // The English wording alone decides whether a row has its own unit, so the translation check
  // lets a row go without one.
  if (IsWritten(parameter.unit.english)) return InLanguage(parameter.unit, language);
  const bool japanese = language == Language::Japanese;
  switch (parameter.kind) {
    case ControlKind::Slider:
      return japanese ? "目盛り" : "steps";
    case ControlKind::RadioPair:
      return japanese ? "left または right" : "left or right";
    case ControlKind::Chart:
      return japanese ? "チャートの点" : "chart points";
  }
  return {};
}

std::string ParameterDescription(const ParameterSpec& parameter, Language language) {
  return InLanguage(parameter.description, language);
}

std::string StartText(const ParameterSpec& parameter, Language language) {
  switch (parameter.kind) {
    case ControlKind::Slider:
      return std::to_string(parameter.start);
    case ControlKind::RadioPair:
      // A radio pair starts on its first choice, so the order of the choices also sets the
      // default.
      return parameter.choices[0];
    case ControlKind::Chart:
      return (language == Language::Japanese ? "すべて " : "all ") +
             std::to_string(parameter.chart.start);
  }
  return {};
}

bool EveryEffectTextIsTranslated() {
  for (const EffectDescriptor* effect : AllEffects()) {
    if (!IsWrittenInBoth(effect->name) || !IsWrittenInBoth(effect->summary)) return false;
    for (const ParameterSpec& parameter : effect->parameters) {
      if (IsWritten(parameter.unit.english) && !IsWritten(parameter.unit.japanese)) return false;
      if (!IsWrittenInBoth(parameter.description)) return false;
    }
  }
  return true;
}
