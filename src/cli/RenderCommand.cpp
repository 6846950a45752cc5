// The render command of orbelle-render.
#include "cli/RenderCommand.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "audio/GlobalWaves.h"
#include "audio/LoadMessages.h"
#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "cli/StandardInput.h"
#include "cli/SystemReasons.h"
#include "effects/RenderStep.h"
#include "language/Language.h"
#include "render/RenderContext.h"
#include "render/RenderThreads.h"

namespace {

// As INPUT or OUTPUT, standard input or standard output.
const char kStandardStream[] = "-";

class StreamReporter : public Reporter {
 public:
  explicit StreamReporter(std::FILE* stream) : m_stream(stream) {}
  // Each line of a message names the program, as command-line tools do.
  void Report(const std::string& text) override {
    size_t begin = 0;
    do {
      const size_t end = text.find('\n', begin);
      std::fprintf(m_stream, "orbelle-render: %s\n", text.substr(begin, end - begin).c_str());
      begin = end == std::string::npos ? end : end + 1;
    } while (begin != std::string::npos && begin < text.size());
  }
  void ReportWithReason(const std::string& text, int systemError) override {
    Report(text + ": " + SystemReason(systemError));
  }

 private:
  std::FILE* m_stream;
};

// "[k/n]" rewritten in place on a terminal, and wiped when the engine clears it.
class TerminalProgress : public ProgressText {
 public:
  explicit TerminalProgress(std::FILE* stream) : m_stream(stream) {}
  void SetText(const std::string& text) override {
    if (text.empty()) {
      std::fprintf(m_stream, "\r%*s\r", static_cast<int>(m_width), "");
    } else {
      std::fprintf(m_stream, "\r%s", text.c_str());
      m_width = text.size();
    }
    std::fflush(m_stream);
  }

 private:
  std::FILE* m_stream;
  size_t m_width = 0;
};

// After a render that stored values outside the sample range: how many wrapped (or, in a float
// result, went over full scale), and what lowers them, the input level where the effect has one.
void NoteWraps(const EffectDescriptor& effect, const CWaveBuffer& result, Reporter& reporter) {
  const uint64_t wrapped = result.Wraps().Total();
  if (wrapped == 0) return;
  bool inputLevel = false;
  for (const ParameterSpec& parameter : effect.parameters) {
    inputLevel = inputLevel || std::string_view(parameter.cliName) == "input-level";
  }
  const char* remedy =
      inputLevel ? InProgramLanguage("入力レベル (--input-level) を下げてください。",
                                     "Lower the input level (--input-level).")
                 : InProgramLanguage("元の音声の音量を下げるか、効果を弱めてください。",
                                     "Lower the source's volume or make the effect weaker.");
  const char* what =
      result.Kind() == SampleKind::kFloat
          ? InProgramLanguage(" 個のサンプル値がフルスケールを超えました。",
                              " sample values went over full scale. ")
          : InProgramLanguage(" 個のサンプル値が範囲を超えて折り返しました。",
                              " sample values went past the sample range and wrapped. ");
  reporter.Report(std::to_string(wrapped) + what + remedy);
}

// The message is made before the guard is needed: a signal handler may only write it.
char g_sourceChangedMessage[4352];
size_t g_sourceChangedLength = 0;

void EndOnChangedSource(int) {
  [[maybe_unused]] const ssize_t written =
      write(STDERR_FILENO, g_sourceChangedMessage, g_sourceChangedLength);
  _exit(kExitRefused);
}

}  // namespace

ChangedSourceGuard::ChangedSourceGuard(const std::string& path) {
  const std::string text =
      "orbelle-render: " + path +
      InProgramLanguage(" は読み込み中に変更されました", " changed while it was being read") + "\n";
  g_sourceChangedLength = std::min(text.size(), sizeof g_sourceChangedMessage);
  std::memcpy(g_sourceChangedMessage, text.data(), g_sourceChangedLength);
  struct sigaction action {};
  action.sa_handler = EndOnChangedSource;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &m_previous);
}

ChangedSourceGuard::~ChangedSourceGuard() { sigaction(SIGBUS, &m_previous, nullptr); }

int RunRender(const RenderRequest& request, std::FILE* errors, bool showProgress) {
  StreamReporter reporter(errors);
  SetRenderThreads(request.threads);
  // A file's source is read from the file's own pages, sparing a copy of it in fresh memory.
  const ChangedSourceGuard guard(request.inputPath);
  const LoadResult loaded =
      request.inputPath == kStandardStream
          ? LoadStandardInput(g_sourceWave)
          : g_sourceWave.Load(request.inputPath, CWaveBuffer::LoadInto::FileMap);
  if (!loaded.Loaded()) {
    // Unlike the desktop program, an empty data chunk gets its message here too.
    const std::string text = LoadFailureText(loaded, request.inputPath);
    if (loaded.systemError != 0) {
      reporter.ReportWithReason(text, loaded.systemError);
    } else {
      reporter.Report(text);
    }
    const std::string hint = ConversionHint(loaded, request.inputPath);
    if (!hint.empty()) reporter.Report(hint);
    return kExitRefused;
  }
  if (loaded.endedBeforeDeclaredSize) {
    reporter.Report(EndedBeforeDeclaredSizeText(request.inputPath));
  }
  if (!PrepareResult(g_sourceWave, g_resultWave, reporter)) return kExitRefused;
  TerminalProgress progress(errors);
  RenderContext context{reporter, showProgress ? &progress : nullptr};
  if (!RunRenderStep(*request.effect, g_sourceWave, g_resultWave, request.values, context)) {
    return kExitRefused;
  }
  const bool saved = request.outputPath == kStandardStream
                         ? g_resultWave.SaveTo(STDOUT_FILENO, kStandardStream, reporter)
                         : g_resultWave.Save(request.outputPath, reporter);
  if (!saved) return kExitRefused;
  NoteWraps(*request.effect, g_resultWave, reporter);
  return kExitRendered;
}
