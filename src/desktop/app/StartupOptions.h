// What orbelle answers from its command line alone, before any window or display is needed:
// --help and --version.
#pragma once

#include <optional>

// The exit status once the asked-for text is on standard output; nothing when the arguments
// ask for the program itself.
std::optional<int> AnswerStartupOptions(int argc, char* argv[]);
