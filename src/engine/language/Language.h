// The program's language, Japanese (its own) or English, chosen from the environment the way
// gettext programs choose theirs, and the choice between a text's two wordings.
#pragma once

#include <functional>

enum class Language { Japanese, English };

// Reads one environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

// LANGUAGE first (its first entry naming Japanese, English or the C locale; English when
// none does), then the first of
// LC_ALL, LC_MESSAGES and LANG that is set: Japanese for ja* and for C or POSIX (or nothing
// set), English for any other language.
Language LanguageOfEnvironment(const EnvironmentReader& read);

// The language of this run: decided from the process's environment on first use.
Language ProgramLanguage();
// Overrides the language of this run (the tests speak both).
void SetProgramLanguage(Language language);

// The wording of a text in the program's language.
const char* InProgramLanguage(const char* japanese, const char* english);
