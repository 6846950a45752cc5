// The options of orbelle-render and orbelle beside the effects' own --PARAM, one row each, as
// their manual pages and the shell completion describe them: a new option is one new row.
#pragma once

#include <span>

// What an option takes after it, which is also what a shell offers there.
enum class OptionValue {
  None,
  Word,  // a number or a name, which a shell cannot guess
  Folder,
  OptionalEffect,  // an effect may follow, as a word of its own
};

struct OptionRow {
  const char* shortName;  // "-j", or nullptr
  const char* longName;   // "--output-dir", or nullptr
  OptionValue value;
  const char* valueName;    // "dir", as the manual page names the value; nullptr for None
  const char* description;  // for the manual page, in English
};

std::span<const OptionRow> RenderOptions();
std::span<const OptionRow> DesktopOptions();
