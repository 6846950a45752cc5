// Writing a file that a build program generates, such as a manual page or a shell completion.
#pragma once

#include <string>

// Writes text to folder/name; on failure says so on stderr in program's name and returns false.
bool WriteGeneratedFile(const char* program, const std::string& folder, const char* name,
                        const std::string& text);
