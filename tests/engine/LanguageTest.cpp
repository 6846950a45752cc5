// The language rule over the environment variables gettext reads.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "language/Language.h"

namespace {

// Checks which language is picked from a set of environment variables, and that the picked
// language selects between two wordings. Each row's map stands in for the process environment and
// reaches the rule through a lookup callback, so no row has to alter the real one. The second test
// works on a setting shared by the whole program and puts the earlier value back.
struct LanguageCase {
  std::map<std::string, std::string> environment;
  Language expected;
};

Language LanguageOf(const std::map<std::string, std::string>& environment) {
  return LanguageOfEnvironment([&](const char* name) -> const char* {
    const auto found = environment.find(name);
    // A name absent from the map gives null, as getenv does, while a variable set to nothing gives
    // an empty string. The pointer belongs to the map's own string, so the map must outlive the
    // call.
    return found != environment.end() ? found->second.c_str() : nullptr;
  });
}

TEST(LanguageTest, FollowsTheEnvironmentAsGettextReadsIt) {
  using enum Language;
  const LanguageCase cases[] = {
      // The defaults of ssh, cron and containers, and C by every name.
      {{}, English},
      {{{"LANG", ""}}, English},
      {{{"LANG", "C"}}, English},
      {{{"LANG", "C.UTF-8"}}, English},
      {{{"LC_ALL", "C.utf8"}}, English},
      {{{"LANG", "POSIX"}}, English},
      {{{"LANG", "ja_JP.UTF-8"}}, Japanese},
      {{{"LANG", "ja"}}, Japanese},
      {{{"LANG", "en_US.UTF-8"}}, English},
      {{{"LANG", "de_DE.UTF-8"}}, English},
      {{{"LANG", "jv_ID.UTF-8"}}, English},
      // LC_ALL before LC_MESSAGES before LANG.
      {{{"LC_ALL", "en_GB.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "ja_JP.UTF-8"}},
       English},
      {{{"LC_MESSAGES", "ja_JP.UTF-8"}, {"LANG", "en_US.UTF-8"}}, Japanese},
      {{{"LC_ALL", ""}, {"LC_MESSAGES", "fr_FR.UTF-8"}, {"LANG", "ja_JP.UTF-8"}}, English},
      {{{"LC_ALL", "C"}, {"LANG", "ja_JP.UTF-8"}}, English},
      // LANGUAGE overrides a locale that is not C; its first entry we speak decides.
      {{{"LANGUAGE", "en"}, {"LANG", "ja_JP.UTF-8"}}, English},
      {{{"LANGUAGE", "ja"}, {"LC_ALL", "en_US.UTF-8"}}, Japanese},
      {{{"LANGUAGE", "de:ja_JP:en"}, {"LANG", "en_US.UTF-8"}}, Japanese},
      {{{"LANGUAGE", "fr:de"}, {"LANG", "ja_JP.UTF-8"}}, English},
      {{{"LANGUAGE", "C:ja"}, {"LANG", "ja_JP.UTF-8"}}, English},
      {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, English},
      {{{"LANGUAGE", ""}, {"LANG", "ja_JP.UTF-8"}}, Japanese},
      // ... and is not read under C, as gettext does not read it.
      {{{"LANGUAGE", "ja"}}, English},
      {{{"LANGUAGE", "ja"}, {"LANG", "C.UTF-8"}}, English},
      {{{"LANGUAGE", "ja_JP"}, {"LC_ALL", "POSIX"}, {"LANG", "ja_JP.UTF-8"}}, English},
  };
  for (const LanguageCase& c : cases) {
    std::string shown;
    for (const auto& [name, value] : c.environment) shown += name + "=" + value + " ";
    EXPECT_EQ(LanguageOf(c.environment), c.expected) << shown;
  }
}

TEST(LanguageTest, TheRunsLanguageChoosesTheWording) {
  const Language before = ProgramLanguage();
  SetProgramLanguage(Language::English);
  EXPECT_STREQ(InProgramLanguage("終了", "Exit"), "Exit");
  SetProgramLanguage(Language::Japanese);
  EXPECT_STREQ(InProgramLanguage("終了", "Exit"), "終了");
  // Checks above are EXPECT, not ASSERT, so this restore still runs when one of them fails.
  SetProgramLanguage(before);
}

}  // namespace
