// The system's reasons for a failure (strerror) in the language the program speaks.
#pragma once

#include <string>

// Sets the C library's message locale so that its reasons are in the program's language:
// the user's locale when the program speaks Japanese, English otherwise (under a German
// locale, say, the reasons must not be German when every other line is English).
void SpeakProgramLanguageInSystemReasons();

// errno's reason, as strerror words it, or what a target that can never be written is.
std::string SystemReason(int errorNumber);
