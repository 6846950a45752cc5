// orbelle-render: runs one Orbelle effect on a WAV file without a window.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/BatchCommand.h"
#include "cli/CommandLine.h"
#include "cli/RenderCommand.h"
#include "cli/SystemReasons.h"

int main(int argc, char** argv) {
  // Past a file-size limit the default action kills the process mid-save, leaving the
  // temporary file behind; ignored, the write fails and Save cleans up and says so.
  std::signal(SIGXFSZ, SIG_IGN);
  SpeakProgramLanguageInSystemReasons();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (IsBatchCommandLine(arguments)) return RunBatchCommandLine(arguments);
  RenderRequest request;
  std::string error;
  if (!ParseCommandLine(arguments, request, error)) {
    std::fprintf(stderr, "orbelle-render: %s\n", error.c_str());
    return kExitUsage;
  }
  switch (request.mode) {
    case RenderRequest::Mode::Help:
      std::fputs(
          request.effect != nullptr ? EffectHelpText(*request.effect).c_str() : UsageText().c_str(),
          stdout);
      return kExitRendered;
    case RenderRequest::Mode::Version:
      std::fputs(VersionText().c_str(), stdout);
      return kExitRendered;
    case RenderRequest::Mode::List:
      std::fputs(EffectListText().c_str(), stdout);
      return kExitRendered;
    case RenderRequest::Mode::Render:
      break;
  }
  const int status = RunRender(request, stderr, isatty(STDERR_FILENO) != 0);
  // The waves' memory goes back with the process; freeing it page by page first would only
  // make the run longer.
  std::fflush(nullptr);
  std::_Exit(status);
}
