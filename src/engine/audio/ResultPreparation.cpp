// Result preparation and the result size limit.
#include "audio/ResultPreparation.h"

#include "audio/Reporter.h"
#include "audio/Truncate.h"
#include "audio/WaveBuffer.h"
#include "language/Language.h"

namespace {
constexpr uint64_t kRiffHeaderRest = 36;  // RIFF size = byte length + 36
constexpr int kResultChannels = 2;
}  // namespace

bool ResultFitsFor(const WaveFormat& sourceFormat, uint64_t sourceFrames) {
  const uint64_t longestDelay = static_cast<uint64_t>(
      TruncateToInt32((kLongestEchoMs / 1000.0) * sourceFormat.samplesPerSec));
  const uint64_t frames = sourceFrames + longestDelay;
  const uint64_t bytes = frames * kResultChannels * (sourceFormat.bitsPerSample / 8);
  return bytes + kRiffHeaderRest <= UINT32_MAX;
}

bool PrepareResult(const CWaveBuffer& source, CWaveBuffer& result, Reporter& reporter) {
  const uint16_t bits = source.BitsPerSample();
  const uint32_t rate = source.SampleRate();
  result.SetFormat(kResultChannels, rate, bits);
  if (!result.ResizeFrames(source.FrameCount())) {
    reporter.Report(ResultOutOfMemoryText());
    return false;
  }
  return true;
}

const char* ResultOutOfMemoryText() {
  return InProgramLanguage("メモリが足りないため、結果を用意できません",
                           "There is not enough memory to prepare the result");
}
