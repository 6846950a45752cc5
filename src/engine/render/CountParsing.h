// A count as the user writes it on a command line or in the environment: a whole number in
// decimal, nothing before or after it.
#pragma once

#include <string_view>

// Sets count from text when text is a whole number from 1 to most; returns false, leaving count
// as it was, for anything else.
bool ParseCount(std::string_view text, unsigned most, unsigned& count);
