// Fuzz target: the whole road of one use of each effect. The input is the source file; its
// last bytes also choose every control position and the windows of the streams. Load, prepare
// the result, render, save, and check that what was saved loads back as the result, and that a
// stream from the file and one from a pipe, a few frames a window, write the same bytes.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstring>

#include "FuzzSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "audio/WrapRecord.h"
#include "chart/TimeChart.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "stream/StreamFile.h"

namespace {

// The echo engine works through windows of up to about 2^21 samples per thread, whatever the
// wave's length; what this check is for are allocations that follow a header's claims, which
// run to gigabytes.
constexpr size_t kWorkingBytes = 16 * 1024 * 1024;
// An echo lengthens the result by up to the longest echo at the source's rate; beyond this
// many frames one run would take seconds, so such sources skip the two echo effects.
constexpr double kEchoFrameBudget = 1 << 14;
constexpr int kMostChartPoints = 4;

ParameterValue ChooseValue(const ParameterSpec& parameter, FuzzedDataProvider& choices) {
  ParameterValue value;
  switch (parameter.kind) {
    case ControlKind::Slider:
      value.position = choices.ConsumeIntegralInRange(parameter.minimum, parameter.maximum);
      break;
    case ControlKind::RadioPair:
      value.position = choices.ConsumeBool() ? 1 : 0;
      break;
    case ControlKind::Chart: {
      const ChartShape& shape = parameter.chart;
      CTimeChart chart;
      chart.Init(shape.count, shape.minimum, shape.maximum, shape.start);
      const int points = choices.ConsumeIntegralInRange(0, kMostChartPoints);
      int32_t index = 0;
      int32_t level = 0;
      for (int k = 0; k < points; ++k) {
        const auto nextIndex =
            choices.ConsumeIntegralInRange<int32_t>(0, static_cast<int32_t>(shape.count) - 1);
        const int32_t nextLevel = choices.ConsumeIntegralInRange(shape.minimum, shape.maximum);
        if (k == 0) {
          index = nextIndex;
          level = nextLevel;
        }
        chart.StrokeValues(index, level, nextIndex, nextLevel);
        index = nextIndex;
        level = nextLevel;
      }
      value.points = chart.Values();
      break;
    }
  }
  return value;
}

bool IsEcho(const EffectDescriptor& effect) {
  return std::strcmp(effect.cliName, "hall-echo") == 0 ||
         std::strcmp(effect.cliName, "street-echo") == 0;
}

bool IsSilence(const CWaveBuffer& wave) {
  const uint8_t silence = wave.BitsPerSample() == 8 ? 0x80 : 0x00;
  return std::all_of(wave.Data(), wave.Data() + wave.ByteLength(),
                     [silence](uint8_t b) { return b == silence; });
}

void CheckPrepared(const CWaveBuffer& source, const CWaveBuffer& result) {
  if (result.Channels() != 2 || result.SampleRate() != source.SampleRate() ||
      result.BitsPerSample() != ResultBitsFor(source.Format())) {
    Violated("the result's format");
  }
  if (result.FrameCount() != source.FrameCount() || !IsSilence(result)) {
    Violated("the prepared result is not silence of the source's length");
  }
}

void CheckSaved(const CWaveBuffer& result, const std::string& folder, const std::string& path) {
  if (FolderEntries(folder) != std::vector<std::string>{"input.wav", "result.wav"}) {
    Violated("saving left other files behind");
  }
  const std::vector<uint8_t> saved = ReadFileBytes(path);
  // 8- and 16-bit results keep the 44-byte header; wider ones may carry a longer format record.
  const size_t samples = result.ByteLength();
  const bool narrow = result.BitsPerSample() <= 16;
  if (narrow ? saved.size() != 44 + samples : saved.size() < 44 + samples) {
    Violated("the saved file's length");
  }
  if ((narrow && std::memcmp(saved.data() + 20, &result.Format(), sizeof(WaveFormat)) != 0) ||
      std::memcmp(saved.data() + saved.size() - samples, result.Data(), samples) != 0) {
    Violated("the saved file is not the result");
  }
}

// The input through a pipe, as a shell's pipe would give it.
FileStreamOutcome StreamFromPipe(const EffectDescriptor& effect, const ParameterValues& values,
                                 const std::vector<uint8_t>& input, MemorySink& sink,
                                 RenderContext& context, uint32_t window) {
  RiffReader reader;
  const FedPipe pipe(input);
  reader.OpenStream(pipe.ReadEnd());
  return RenderReaderStream(effect, values, reader, sink, context, window);
}

// Streams the input file from its path and from a pipe in windows of a few frames: the same
// bytes as the saved result, or the same refusal.
void CheckStreams(const EffectDescriptor& effect, const ParameterValues& values,
                  const std::string& input, const std::vector<uint8_t>& saved,
                  FuzzedDataProvider& choices) {
  const auto window = choices.ConsumeIntegralInRange<uint32_t>(1, 64);
  const std::vector<uint8_t> bytes = ReadFileBytes(input);
  for (const bool piped : {false, true}) {
    RecordingReporter reporter;
    RenderContext context{reporter};
    MemorySink sink;
    const FileStreamOutcome outcome =
        piped ? StreamFromPipe(effect, values, bytes, sink, context, window)
              : RenderFileStream(effect, values, input, sink, context, window);
    if (!outcome.loaded.Loaded()) Violated("a stream refused what Load took");
    const bool rendered = outcome.stream.status == StreamStatus::Rendered;
    if (rendered != !saved.empty()) Violated("a stream and the render in memory disagree");
    if (sink.bytes != saved)
      Violated(piped ? "a pipe's stream wrote other bytes" : "a stream wrote other bytes");
  }
}

// Renders one effect and checks the result; returns the result's byte length, and in saved the
// file saved (empty when the effect refused the source).
size_t RenderOne(const EffectDescriptor& effect, const CWaveBuffer& source,
                 const ParameterValues& values, std::vector<uint8_t>& saved) {
  RecordingReporter reporter;
  CWaveBuffer result;
  if (!PrepareResult(source, result, reporter)) Violated("cannot prepare a small result");
  CheckPrepared(source, result);
  const uint32_t preparedLength = result.ByteLength();
  RenderContext context{reporter};
  WrapRecord wraps;
  if (!effect.render(source, result, wraps, values, context)) {
    if (reporter.messages.size() != 1) Violated("a refusal without exactly one message");
    if (result.ByteLength() != preparedLength || !IsSilence(result)) {
      Violated("a refused render changed the result");
    }
    return preparedLength;
  }
  if (!reporter.messages.empty()) Violated("a message beside a render");
  if (result.Channels() != 2 || result.FrameCount() < source.FrameCount()) {
    Violated("the rendered result's shape");
  }
  const std::string folder = FuzzFolder();
  const std::string path = folder + "/result.wav";
  if (!SaveWave(result, path, reporter)) Violated("cannot save: " + reporter.messages.at(0));
  CheckSaved(result, folder, path);
  saved = ReadFileBytes(path);
  return result.ByteLength();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = StartRun(data, size);
  CWaveBuffer source;
  if (!LoadWave(source, path).Loaded()) return 0;

  FuzzedDataProvider choices(data, size);
  const double longestEcho = (kLongestEchoMs / 1000.0) * source.SampleRate();
  size_t largestResult = 0;
  for (const EffectDescriptor* effect : AllEffects()) {
    if (IsEcho(*effect) && longestEcho > kEchoFrameBudget) continue;
    ParameterValues values;
    for (const ParameterSpec& parameter : effect->parameters) {
      values.push_back(ChooseValue(parameter, choices));
    }
    std::vector<uint8_t> saved;
    largestResult = std::max(largestResult, RenderOne(*effect, source, values, saved));
    CheckStreams(*effect, values, path, saved, choices);
  }
  if (LargestAllocation() > size + largestResult + kWorkingBytes) {
    Violated("allocated more than the file and the result");
  }
  return 0;
}
