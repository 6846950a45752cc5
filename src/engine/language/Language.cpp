// The language rule.
#include "language/Language.h"

#include <cstdlib>
#include <optional>
#include <string_view>

namespace {

// A locale name's language: what stands before its territory, codeset or modifier.
std::string_view LanguagePart(std::string_view locale) {
  return locale.substr(0, locale.find_first_of("_.@"));
}

// C by any of its names, with or without a codeset (C.UTF-8): the untranslated messages.
bool IsCLocale(std::string_view locale) {
  const std::string_view language = LanguagePart(locale);
  return language == "C" || language == "POSIX";
}

// The first entry of a LANGUAGE list that names Japanese, English or the C locale decides;
// English, the untranslated wording, when none does.
Language FromLanguageList(std::string_view list) {
  while (!list.empty()) {
    const size_t colon = list.find(':');
    const std::string_view entry = list.substr(0, colon);
    if (LanguagePart(entry) == "ja") return Language::Japanese;
    if (LanguagePart(entry) == "en" || IsCLocale(entry)) return Language::English;
    if (colon == std::string_view::npos) break;
    list.remove_prefix(colon + 1);
  }
  return Language::English;
}

// gettext takes an empty variable as unset.
const char* ValueOf(const EnvironmentReader& read, const char* name) {
  const char* value = read(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

std::optional<Language>& ChosenLanguage() {
  static std::optional<Language> language;
  return language;
}

}  // namespace

Language LanguageOfEnvironment(const EnvironmentReader& read) {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    locale = ValueOf(read, name);
    if (locale != nullptr) break;
  }
  // Under C, gettext ignores LANGUAGE: the terminal of such a session may show nothing but
  // ASCII.
  if (locale == nullptr || IsCLocale(locale)) return Language::English;
  if (const char* list = ValueOf(read, "LANGUAGE")) return FromLanguageList(list);
  return LanguagePart(locale) == "ja" ? Language::Japanese : Language::English;
}

Language ProgramLanguage() {
  std::optional<Language>& chosen = ChosenLanguage();
  if (!chosen) chosen = LanguageOfEnvironment([](const char* name) { return std::getenv(name); });
  return *chosen;
}

void SetProgramLanguage(Language language) { ChosenLanguage() = language; }

const char* InProgramLanguage(const char* japanese, const char* english) {
  return ProgramLanguage() == Language::Japanese ? japanese : english;
}
