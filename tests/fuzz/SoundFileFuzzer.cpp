// Fuzz target: bytes that are no WAV file, read through libsndfile. Whatever they hold, the load
// either gives a wave every render step can take or says why in one file message; and a stream
// of the file and one of a pipe, a few frames a window, write what the loaded wave renders to.
#include <fuzzer/FuzzedDataProvider.h>

#include "FuzzSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveHeader.h"
#include "audio/WrapRecord.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "formats/SoundFileLoad.h"
#include "formats/SoundFileStream.h"
#include "messages/LoadMessages.h"
#include "render/RenderContext.h"
#include "stream/StreamFile.h"

namespace {

// Sources and results past this many bytes are only loaded: a few kilobytes of FLAC may decode
// to minutes of silence, and an echo's tail at a high rate is long however short the source;
// either would render for seconds, past the run's memory limit.
constexpr uint64_t kLargestRendered = uint64_t{1} << 20;

void CheckAccepted(const CWaveBuffer& wave) {
  const WaveFormat& format = wave.Format();
  if (format.channels < 1 || format.channels > 2) Violated("accepted the channels");
  const int bits = format.bitsPerSample;
  const bool integerWidth = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  if (wave.Kind() == SampleKind::kInteger ? !integerWidth : bits != 32 && bits != 64) {
    Violated("accepted the width");
  }
  if (format.samplesPerSec == 0 || format.samplesPerSec > kMaxSampleRate) {
    Violated("accepted the sample rate");
  }
  // Our WAV reader keeps a data chunk shorter than one frame, as bytes of no whole frame.
  if (wave.ByteLength() == 0 || !ResultFitsFor(format, wave.FrameCount())) {
    Violated("accepted the length");
  }
}

// The loaded wave rendered in memory, as a file's bytes; empty when the effect declines.
std::vector<uint8_t> RenderedBytes(const EffectDescriptor& effect, const ParameterValues& values,
                                   const CWaveBuffer& source) {
  RecordingReporter reporter;
  CWaveBuffer result;
  if (!PrepareResult(source, result, reporter)) Violated("cannot prepare a small result");
  RenderContext context{reporter};
  WrapRecord wraps;
  if (!effect.render(source, result, wraps, values, context)) return {};
  std::vector<uint8_t> bytes =
      SavedWaveHeader(result.Format(), result.Kind(), result.ChannelMask(), result.ByteLength());
  bytes.insert(bytes.end(), result.Data(), result.Data() + result.ByteLength());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = StartRun(data, size);
  CWaveBuffer source;
  const LoadResult loaded = LoadSoundFile(source, path);
  if (!loaded.Loaded()) {
    const std::string text = LoadFailureText(loaded, path);
    if (!IsFileMessage(text.substr(0, text.find('\n')), path)) {
      Violated("unexpected message: " + text);
    }
    return 0;
  }
  CheckAccepted(source);
  if (source.ByteLength() > kLargestRendered) return 0;
  FuzzedDataProvider choices(data, size);
  const auto effects = AllEffects();
  const EffectDescriptor& effect =
      *effects[choices.ConsumeIntegralInRange<size_t>(0, effects.size() - 1)];
  const ParameterValues values = StartValues(effect.parameters);
  const uint64_t resultFrames =
      effect.reach(values, source.SampleRate(), source.FrameCount()).resultFrames;
  if (resultFrames * 2 * (ResultBitsFor(source.Format()) / 8) > kLargestRendered) return 0;
  const std::vector<uint8_t> wanted = RenderedBytes(effect, values, source);
  const auto window = choices.ConsumeIntegralInRange<uint32_t>(1, 64);
  const std::vector<uint8_t> bytes(data, data + size);
  for (const bool piped : {false, true}) {
    RecordingReporter reporter;
    RenderContext context{reporter};
    MemorySink sink;
    RiffReader reader;
    FileStreamOutcome outcome;
    if (piped) {
      const FedPipe pipe(bytes);
      reader.OpenStream(pipe.ReadEnd());
      outcome = RenderSoundStream(effect, values, reader, sink, context, nullptr, window);
    } else {
      if (!OpenStreamInput(path, reader).Loaded()) Violated("cannot open the file again");
      outcome = RenderSoundStream(effect, values, reader, sink, context, nullptr, window);
    }
    if (!outcome.loaded.Loaded()) Violated("a stream refused what the load took");
    if ((outcome.stream.status == StreamStatus::Rendered) != !wanted.empty()) {
      Violated("a stream and the render in memory disagree");
    }
    if (sink.bytes != wanted) {
      Violated(piped ? "a pipe's stream wrote other bytes" : "a stream wrote other bytes");
    }
  }
  return 0;
}
