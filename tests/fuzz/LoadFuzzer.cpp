// Fuzz target: Load on arbitrary bytes. Whatever the file holds, Load either accepts a header
// every render step can use, or says why in one file message; it never takes more memory
// than the file could fill.
#include <cstring>

#include "FuzzSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"

namespace {

// Room for the stream buffer, the path and the messages.
constexpr size_t kBookkeepingBytes = 64 * 1024;

void CheckAccepted(const CWaveBuffer& wave, size_t fileSize) {
  const WaveFormat& format = wave.Format();
  if (format.channels == 0) Violated("accepted 0 channels");
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) Violated("accepted the width");
  if (format.blockAlign != format.channels * (format.bitsPerSample / 8)) {
    Violated("accepted a block align that does not match the channels");
  }
  if (format.samplesPerSec == 0 || format.samplesPerSec > kMaxSampleRate) {
    Violated("accepted the sample rate");
  }
  if (wave.ByteLength() == 0 || wave.ByteLength() > fileSize) {
    Violated("holds more samples than the file");
  }
  if (!ResultFitsFor(format, wave.FrameCount())) Violated("accepted a source too long");
}

// Loads path into wave and checks what Load promises; true when it accepted the file.
bool LoadAndCheck(CWaveBuffer& wave, const std::string& path, size_t fileSize) {
  RecordingReporter reporter;
  const bool loaded = wave.Load(path, reporter);
  if (loaded) {
    if (!reporter.messages.empty()) Violated("a message beside success");
    CheckAccepted(wave, fileSize);
  } else if (reporter.messages.empty()) {
    // Only an empty data chunk is refused without a word, and it leaves no samples.
    if (wave.ByteLength() != 0) Violated("a silent refusal that kept samples");
  } else if (reporter.messages.size() != 1 || !IsFileMessage(reporter.messages[0], path)) {
    Violated("unexpected messages: " + reporter.messages[0]);
  }
  return loaded;
}

std::vector<uint8_t> SamplesOf(const CWaveBuffer& wave) {
  return {wave.Data(), wave.Data() + wave.ByteLength()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = StartRun(data, size);
  CWaveBuffer wave;
  const bool first = LoadAndCheck(wave, path, size);
  const WaveFormat firstFormat = wave.Format();
  const std::vector<uint8_t> firstSamples = SamplesOf(wave);
  // Loading again into a buffer that holds the file must give the same wave.
  const bool second = LoadAndCheck(wave, path, size);
  if (first != second) Violated("a second Load decided otherwise");
  const bool sameFormat = std::memcmp(&firstFormat, &wave.Format(), sizeof(WaveFormat)) == 0;
  if (first && (!sameFormat || firstSamples != SamplesOf(wave))) {
    Violated("a second Load gave another wave");
  }
  // The copy of the samples above is the test's own, as large as the samples themselves.
  if (LargestAllocation() > size + kBookkeepingBytes) Violated("allocated more than the file");
  return 0;
}
