// Running a shell command line from a test, as a user's shell would.
#pragma once

#include <string>

// Its exit status (-1 when a signal ended it); output gets its stdout and stderr together.
int RunCommand(const std::string& commandLine, std::string& output);
std::string ShellQuote(const std::string& text);
