// Running one render request: load, prepare, render, save, as the desktop program would.
#pragma once

#include <cstdio>
#include <string>

#include "cli/CommandLine.h"

// Exit statuses of orbelle-render.
inline constexpr int kExitRendered = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Messages go to errors, and the progress line where errors is a terminal (unless the request
// is quiet) or where the request asks for it.
int RunRender(const RenderRequest& request, std::FILE* errors, bool errorsIsTerminal);
// The render of one source of a batch: messages to errors, the position through the pipe
// relay (none when it is -1) for the batch to show.
int RunRelayedRender(const RenderRequest& request, std::FILE* errors, int relay);

// The message when the source file at path gave fewer samples than its headers promised while
// it was being read (it was cut short meanwhile).
std::string ChangedSourceText(const std::string& path);
