// Running one render request: load, prepare, render, save, as the desktop program would.
#pragma once

#include <cstdio>
#include <string>

#include "cli/CommandLine.h"

// Exit statuses of orbelle-render.
inline constexpr int kExitRendered = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Messages go to errors; the progress of long renders too when showProgress is set.
int RunRender(const RenderRequest& request, std::FILE* errors, bool showProgress);

// The message when the source file at path gave fewer samples than its headers promised while
// it was being read (it was cut short meanwhile).
std::string ChangedSourceText(const std::string& path);
