// orbelle-render EFFECT --output-dir DIR [-j N] [--PARAM VALUE]... INPUT.wav...: the same
// render for many sources, several at once, each in a process of its own.
#pragma once

#include <string>
#include <vector>

// Whether the arguments ask for a batch: they name an output folder.
bool IsBatchCommandLine(const std::vector<std::string>& arguments);

// Parses and runs the batch: 0 when every result was written, 1 when any source failed (the
// others are still done), 2 for a usage error. Messages and, on a terminal, one progress line
// per source go to standard error.
int RunBatchCommandLine(const std::vector<std::string>& arguments);
