// The program's language, Japanese (its own) or English, chosen from the environment the way
// gettext programs choose theirs, and the choice between a text's two wordings.
#pragma once

#include <functional>

enum class Language { Japanese, English };

// Reads one environment variable; null when it is not set.
using EnvironmentReader = std::function<const char*(const char*)>;

// The locale is the first of LC_ALL, LC_MESSAGES and LANG that is set. Under C or POSIX (with
// any codeset), or with none set, English; otherwise LANGUAGE's first entry naming Japanese,
// English or C decides (English when none does), and without LANGUAGE the locale's language:
// Japanese for ja*, English for any other.
Language LanguageOfEnvironment(const EnvironmentReader& read);

// The language of this run: decided from the process's environment on first use.
Language ProgramLanguage();
// Overrides the language of this run (the tests speak both).
void SetProgramLanguage(Language language);

// The wording of a text in the program's language.
const char* InProgramLanguage(const char* japanese, const char* english);
