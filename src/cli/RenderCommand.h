// Running one render request: load, prepare, render, save, as the desktop program would.
#pragma once

#include <cstdio>

#include "cli/CommandLine.h"

// Exit statuses of orbelle-render.
inline constexpr int kExitRendered = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Messages go to errors; the progress of long renders too when showProgress is set.
int RunRender(const RenderRequest& request, std::FILE* errors, bool showProgress);
