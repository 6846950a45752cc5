// Fuzz target: Load on arbitrary bytes. Whatever the file holds, Load either accepts a header
// every render step can use, or says why in one file message; it never takes more memory
// than the file could fill (twice its bytes, for A-law and µ-law codes widened to 16 bits).
#include <cstring>

#include "FuzzSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "messages/LoadMessages.h"

namespace {

// Room for the stream buffer, the path and the messages.
constexpr size_t kBookkeepingBytes = 64 * 1024;

void CheckAccepted(const CWaveBuffer& wave, size_t fileSize) {
  const WaveFormat& format = wave.Format();
  if (format.channels == 0) Violated("accepted 0 channels");
  const int bits = format.bitsPerSample;
  const bool integerWidth = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  const bool floatWidth = bits == 32 || bits == 64;
  if (wave.Kind() == SampleKind::kInteger ? !integerWidth : !floatWidth) {
    Violated("accepted the width");
  }
  if (format.blockAlign != format.channels * (format.bitsPerSample / 8)) {
    Violated("accepted a block align that does not match the channels");
  }
  if (format.samplesPerSec == 0 || format.samplesPerSec > kMaxSampleRate) {
    Violated("accepted the sample rate");
  }
  // A-law and µ-law codes widen to two bytes each.
  if (wave.ByteLength() == 0 || wave.ByteLength() > 2 * uint64_t{fileSize}) {
    Violated("holds more samples than the file");
  }
  if (!ResultFitsFor(format, wave.FrameCount())) Violated("accepted a source too long");
}

// Loads path into wave and checks what Load promises; true when it accepted the file.
bool LoadAndCheck(CWaveBuffer& wave, const std::string& path, size_t fileSize) {
  const LoadResult result = LoadWave(wave, path);
  if (result.Loaded()) {
    CheckAccepted(wave, fileSize);
    return true;
  }
  // An empty data chunk leaves no samples.
  if (result.status == LoadStatus::NoData && wave.ByteLength() != 0) {
    Violated("an empty data chunk that kept samples");
  }
  const std::string text = LoadFailureText(result, path);
  if (!IsFileMessage(text.substr(0, text.find('\n')), path))
    Violated("unexpected message: " + text);
  return false;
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
  CWaveBuffer fromMemory;
  if (LoadWaveFromMemory(fromMemory, data, size).Loaded() != first ||
      (first && SamplesOf(fromMemory) != firstSamples)) {
    Violated("the same bytes in memory loaded otherwise");
  }
  const bool sameFormat = std::memcmp(&firstFormat, &wave.Format(), sizeof(WaveFormat)) == 0;
  if (first && (!sameFormat || firstSamples != SamplesOf(wave))) {
    Violated("a second Load gave another wave");
  }
  // The copy of the samples above is the test's own, as large as the samples themselves, which
  // are twice the codes of an A-law or µ-law file.
  if (LargestAllocation() > 2 * size + kBookkeepingBytes) Violated("allocated more than the file");
  return 0;
}
