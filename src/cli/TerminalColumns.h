// How many columns of a terminal a UTF-8 text takes: two for the wide characters of East Asian
// scripts, one for any other.
#pragma once

#include <cstddef>
#include <string>

size_t TerminalColumns(const std::string& text);
// The longest start of text, in whole characters, that takes at most columns.
std::string FirstColumns(const std::string& text, size_t columns);
