// Running one render request: load, prepare, render, save, as the desktop program would.
#pragma once

#include <signal.h>

#include <cstdio>
#include <string>

#include "cli/CommandLine.h"

// Exit statuses of orbelle-render.
inline constexpr int kExitRendered = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitUsage = 2;

// Messages go to errors; the progress of long renders too when showProgress is set.
int RunRender(const RenderRequest& request, std::FILE* errors, bool showProgress);

// While it lives, a SIGBUS (the source's file cut short while its mapped samples are read)
// ends the process with exit status 1 and the message that path changed, instead of a crash.
class ChangedSourceGuard {
 public:
  explicit ChangedSourceGuard(const std::string& path);
  ~ChangedSourceGuard();
  ChangedSourceGuard(const ChangedSourceGuard&) = delete;
  ChangedSourceGuard& operator=(const ChangedSourceGuard&) = delete;

 private:
  struct sigaction m_previous {};
};
