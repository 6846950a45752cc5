// Generated bench sources.
#include "BenchSources.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "IoFloor.h"
#include "audio/WaveHeader.h"

// Makes the benchmarks' input. One function synthesizes sines and noise into a buffer, giving it
// its format first, then its size, then its samples; a second fixes the rate and length; the third
// tiles such a buffer into a file under a header built from the buffer's own format.
void MakeMusicLike(CWaveBuffer& wave, int channels, uint32_t rate, int bits, uint32_t frames,
                   SampleKind kind) {
  wave.SetFormat(channels, rate, bits, kind);
  wave.ResizeFrames(frames);
  const int32_t scale = wave.FullScale() / 32768;
  std::mt19937 noise(2024);
  std::uniform_int_distribution<int> hiss(-600, 600);
  const double step = 2 * M_PI / rate;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = i * step;
    // Peaks at 9000 + 6000 + 3000, plus 600 of hiss: 18600 before scaling, inside the 16-bit
    // range.
    const double left =
        9000 * std::sin(220 * t) + 6000 * std::sin(331 * t) + 3000 * std::sin(1870 * t);
    const double right =
        8000 * std::sin(277 * t) + 7000 * std::sin(440 * t) + 2500 * std::sin(2410 * t);
    wave.PutSample(i, (static_cast<int32_t>(left) + hiss(noise)) * scale, 1);
    wave.PutSample(i, (static_cast<int32_t>(right) + hiss(noise)) * scale, 2);
  }
}

void MakeBenchSource(CWaveBuffer& wave, int channels, int bits, SampleKind kind) {
  MakeMusicLike(wave, channels, kBenchRate, bits, kBenchFrames, kind);
}

bool WriteRepeatedSource(const CWaveBuffer& block, uint64_t frames, const std::string& path) {
  const uint64_t frameBytes = block.Format().blockAlign;
  const std::vector<uint8_t> header =
      SavedWaveHeader(block.Format(), block.Kind(), block.ChannelMask(), frames * frameBytes);
  // An empty block would make each run 0 frames long and the loop below endless.
  if (block.FrameCount() == 0) return false;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return false;
  bool ok = WriteFully(fd, header.data(), header.size());
  for (uint64_t written = 0; ok && written < frames;) {
    // With a block of 100 frames and 250 wanted, the runs are 100, 100 and 50.
    const uint64_t run = std::min<uint64_t>(block.FrameCount(), frames - written);
    ok = WriteFully(fd, block.Data(), static_cast<size_t>(run * frameBytes));
    written += run;
  }
  ok = ok && ::fsync(fd) == 0;
  // close stands left of the && so that it also runs after a failed write or sync.
  ok = ::close(fd) == 0 && ok;
  if (!ok) ::unlink(path.c_str());
  return ok;
}
