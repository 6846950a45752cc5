// The render command of orbelle-render.
#include "cli/RenderCommand.h"

#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveFile.h"
#include "cli/LiveProgress.h"
#include "cli/ProgressRelay.h"
#include "cli/SystemReasons.h"
#include "effects/RenderStep.h"
#include "formats/EncodingSink.h"
#include "formats/SoundFileReader.h"
#include "formats/SoundFileStream.h"
#include "formats/SoundTags.h"
#include "formats/TaggedWaveSink.h"
#include "language/Language.h"
#include "messages/LoadMessages.h"
#include "render/RenderContext.h"
#include "render/RenderThreads.h"
#include "stream/StreamFile.h"

namespace {

// As INPUT or OUTPUT, standard input or standard output.
const char kStandardStream[] = "-";

class StreamReporter : public Reporter {
 public:
  StreamReporter(std::FILE* stream, LiveProgress* progress)
      : m_stream(stream), m_progress(progress) {}
  void StopProgress() { m_progress = nullptr; }
  // Each line of a message names the program, as command-line tools do.
  void Report(const std::string& text) override {
    if (m_progress == nullptr) {
      Write(text);
    } else {
      m_progress->Around([&] { Write(text); });
    }
  }
  void ReportWithReason(const std::string& text, int systemError) override {
    Report(text + ": " + SystemReason(systemError));
  }

 private:
  void Write(const std::string& text) {
    size_t begin = 0;
    do {
      const size_t end = text.find('\n', begin);
      std::fprintf(m_stream, "orbelle-render: %s\n", text.substr(begin, end - begin).c_str());
      begin = end == std::string::npos ? end : end + 1;
    } while (begin != std::string::npos && begin < text.size());
  }

  std::FILE* m_stream;
  LiveProgress* m_progress;
};

// Where the notes of a quiet run go.
class SilentReporter : public Reporter {
 public:
  void Report(const std::string&) override {}
};

// After a render that stored values outside the sample range: how many wrapped (or, in a float
// result, went over full scale), and what lowers them, the input level where the effect has one.
void NoteWraps(const EffectDescriptor& effect, uint64_t wrapped, SampleKind kind,
               Reporter& reporter) {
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
      kind == SampleKind::kFloat
          ? InProgramLanguage(" 個のサンプル値がフルスケールを超えました。",
                              " sample values went over full scale. ")
          : InProgramLanguage(" 個のサンプル値が範囲を超えて折り返しました。",
                              " sample values went past the sample range and wrapped. ");
  reporter.Report(std::to_string(wrapped) + what + remedy);
}

// After a render from a float source that held values the reading limited: how many.
void NoteBeyondFullScale(uint64_t samples, Reporter& reporter) {
  if (samples != 0) reporter.Report(BeyondFullScaleText(samples));
}

// What came of reading a source that was refused, with Load's texts.
void ReportRefusal(const LoadResult& loaded, const std::string& path, Reporter& reporter) {
  // Unlike the desktop program, an empty data chunk gets its message here too.
  const std::string text = LoadFailureText(loaded, path);
  if (loaded.systemError != 0) {
    reporter.ReportWithReason(text, loaded.systemError);
  } else {
    reporter.Report(text);
  }
  const std::string hint = ConversionHint(loaded, path);
  if (!hint.empty()) reporter.Report(hint);
}

// A file, or a pipe or device by whatever name (standard input among them), is rendered a
// window at a time, each written into the target as it is rendered, so that memory does not
// grow with the source.
// renderEnded runs once nothing more is rendered, before anything is said after the render.
int RenderStreaming(const RenderRequest& request, Reporter& reporter, RenderContext& context,
                    const std::function<void()>& renderEnded) {
  // Notes of a run that went well; refusals and failures are always said.
  SilentReporter silent;
  Reporter& notes = request.quiet ? silent : reporter;
  std::optional<TargetSink> target;
  if (request.outputPath == kStandardStream) {
    target.emplace(STDOUT_FILENO);
  } else {
    target.emplace(request.outputPath);
  }
  // Standard output carries WAV unless asked for another format.
  const OutputFormat format = request.outputFormat.value_or(
      request.outputPath == kStandardStream ? OutputFormat::kWav
                                            : OutputFormatForPath(request.outputPath));
  SoundTags tags;
  std::optional<EncodingSink> encoder;
  if (format != OutputFormat::kWav) encoder.emplace(*target, format, request.quality, &tags);
  TaggedWaveSink tagged(*target, tags);
  StreamSink& sink = encoder ? static_cast<StreamSink&>(*encoder) : tagged;
  RiffReader reader;
  const LoadResult opened = request.inputPath == kStandardStream
                                ? OpenStreamDescriptor(STDIN_FILENO, reader)
                                : OpenStreamInput(request.inputPath, reader);
  if (!opened.Loaded()) {
    ReportRefusal(opened, request.inputPath, reporter);
    return kExitRefused;
  }
  // A WAV result takes no tags from a WAV source, so that it stays the file it always was.
  if (encoder) tags = FileTags(reader);
  const FileStreamOutcome outcome =
      RenderSoundStream(*request.effect, request.values, reader, sink, context, &tags);
  renderEnded();
  if (outcome.headerTooLong) {
    reporter.Report(request.inputPath +
                    InProgramLanguage(" の見出しが長すぎるため、読み込めません",
                                      " cannot be read: its headers are too long for a stream"));
    return kExitRefused;
  }
  if (!outcome.loaded.Loaded()) {
    ReportRefusal(outcome.loaded, request.inputPath, reporter);
    return kExitRefused;
  }
  if (outcome.loaded.endedBeforeDeclaredSize) {
    notes.Report(EndedBeforeDeclaredSizeText(request.inputPath));
  }
  int writeError = outcome.stream.systemError;
  switch (outcome.stream.status) {
    case StreamStatus::Rendered:
      if ((!encoder || encoder->Finish()) && target->Commit()) {
        NoteBeyondFullScale(outcome.beyondFullScale, notes);
        NoteWraps(*request.effect, outcome.stream.wrapped, outcome.kind, notes);
        return kExitRendered;
      }
      writeError = errno;
      break;
    case StreamStatus::SourceCut:
      if (outcome.stream.systemError != 0) {
        reporter.ReportWithReason(
            LoadFailureText({.status = LoadStatus::CannotOpen}, request.inputPath),
            outcome.stream.systemError);
      } else {
        reporter.Report(ChangedSourceText(request.inputPath));
      }
      return kExitRefused;
    case StreamStatus::WriteFailed:
      break;
    case StreamStatus::Declined:
    case StreamStatus::OutOfMemory:
    case StreamStatus::TooLong:  // refused as the headers of a long file are
      return kExitRefused;
  }
  if (encoder && !encoder->EncoderError().empty()) {
    reporter.Report(CannotWriteText(request.outputPath) + ": " + encoder->EncoderError());
  } else {
    reporter.ReportWithReason(CannotWriteText(request.outputPath), writeError);
  }
  return kExitRefused;
}

}  // namespace

std::string ChangedSourceText(const std::string& path) {
  return path +
         InProgramLanguage(" は読み込み中に変更されました", " changed while it was being read");
}

int RunRender(const RenderRequest& request, std::FILE* errors, bool errorsIsTerminal) {
  SetRenderThreads(request.threads);
  std::optional<LiveProgress> progress;
  if (request.showProgress || (errorsIsTerminal && !request.quiet)) {
    progress.emplace(errors, errorsIsTerminal);
  }
  StreamReporter reporter(errors, progress ? &*progress : nullptr);
  RenderContext context{reporter, progress ? &*progress : nullptr};
  return RenderStreaming(request, reporter, context, [&] {
    reporter.StopProgress();
    progress.reset();
  });
}

int RunRelayedRender(const RenderRequest& request, std::FILE* errors, int relay) {
  SetRenderThreads(request.threads);
  StreamReporter reporter(errors, nullptr);
  ProgressRelay relayed(relay);
  RenderContext context{reporter, relay >= 0 ? &relayed : nullptr};
  return RenderStreaming(request, reporter, context, [] {});
}
