// orbelle-render: runs one Orbelle effect on a WAV file without a window.
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/BatchCommand.h"
#include "cli/CommandLine.h"
#include "cli/PresetOptions.h"
#include "cli/RenderCommand.h"
#include "cli/SystemReasons.h"
#include "language/Language.h"

namespace {

// Text that was asked for on standard output; a write that fails (a full disk) is an error.
int PrintRequested(const std::string& text) {
  errno = 0;
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return kExitRendered;
  const int error = errno;
  std::fprintf(
      stderr, "orbelle-render: %s: %s\n",
      InProgramLanguage("標準出力に書き込むことができません", "Cannot write to standard output"),
      SystemReason(error).c_str());
  return kExitRefused;
}

}  // namespace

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
      return PrintRequested(request.effect != nullptr ? EffectHelpText(*request.effect)
                                                      : UsageText());
    case RenderRequest::Mode::Version:
      return PrintRequested(VersionText());
    case RenderRequest::Mode::List:
      return PrintRequested(EffectListText());
    case RenderRequest::Mode::ListPresets: {
      std::vector<std::string> damaged;
      const std::string list = PresetListText(*request.effect, damaged);
      for (const std::string& problem : damaged) {
        std::fprintf(stderr, "orbelle-render: %s\n", problem.c_str());
      }
      return PrintRequested(list);
    }
    case RenderRequest::Mode::Render:
      if (request.dryRun) {
        return PrintRequested(request.inputPath + " -> " + request.outputPath + "\n");
      }
      break;
  }
  const int status = RunRender(request, stderr, isatty(STDERR_FILENO) != 0);
  // The waves' memory goes back with the process; freeing it page by page first would only
  // make the run longer.
  std::fflush(nullptr);
  std::_Exit(status);
}
