// The benchmarks' files are large: an interrupted run deletes them before it ends.
#pragma once

#include <string>

// On SIGINT, SIGTERM or SIGHUP the file at path is unlinked (whether or not it exists then),
// and the signal then ends the program as it would have.
void RemoveOnInterrupt(const std::string& path);
