// strerror in the program's language.
#include "cli/SystemReasons.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "files/TargetFile.h"
#include "language/Language.h"

void SpeakProgramLanguageInSystemReasons() {
  // The codeset of the user's locale, for the bytes of a translated reason; numbers are left
  // as they are.
  std::setlocale(LC_CTYPE, "");
  if (ProgramLanguage() == Language::English) {
    std::setlocale(LC_MESSAGES, "C");
    return;
  }
  std::setlocale(LC_MESSAGES, "");
  // gettext would follow LANGUAGE's first entry, which need not be the Japanese that decided.
  setenv("LANGUAGE", "ja", 1);
}

std::string SystemReason(int errorNumber) {
  const std::string refusal = TargetRefusalReason(errorNumber);
  return refusal.empty() ? std::strerror(errorNumber) : refusal;
}
