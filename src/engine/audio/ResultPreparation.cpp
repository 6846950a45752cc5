// The result's format and the result size limit.
#include "audio/ResultPreparation.h"

#include <algorithm>
#include <string>

#include "audio/Truncate.h"
#include "audio/WaveBuffer.h"

namespace {
// Derives a result's format from its source and turns away sources too long for the renders'
// 32-bit frame arithmetic. ReadRenderableLayout applies the limit to the layout alone, before
// samples are taken.
constexpr int kResultChannels = 2;
// Front left and front right.
constexpr uint32_t kStereoChannelMask = 0x3;
}  // namespace

int ResultBitsFor(const WaveFormat& sourceFormat) {
  return sourceFormat.bitsPerSample == 64 ? 32 : sourceFormat.bitsPerSample;
}

uint64_t MaxSourceFrames(const WaveFormat& sourceFormat) {
  // At 48000 Hz the echo takes 124800 frames, leaving 4294842495. The frames read around win only
  // at rates of 24 Hz and below.
  const uint64_t longestDelay = static_cast<uint64_t>(
      TruncateToInt32((kLongestEchoMs / 1000.0) * sourceFormat.samplesPerSec));
  return UINT32_MAX - std::max<uint64_t>(longestDelay, kFramesReadAround);
}

bool ResultFitsFor(const WaveFormat& sourceFormat, uint64_t sourceFrames) {
  return sourceFrames <= MaxSourceFrames(sourceFormat);
}

LoadResult ReadRenderableLayout(RiffReader& reader, WaveLayout& layout) {
  const LoadResult result = ReadWaveLayout(reader, layout);
  // A file without data goes on to the length check, since its layout is still used; its NoData
  // status is returned at the end.
  if (!result.Loaded() && result.status != LoadStatus::NoData) return result;
  if (!ResultFitsFor(layout.format, layout.FrameCount())) {
    return {.status = LoadStatus::TooLong,
            .format = layout.format,
            .frames = layout.FrameCount(),
            .maxFrames = MaxSourceFrames(layout.format)};
  }
  return result;
}

void FormatResultFor(const CWaveBuffer& source, CWaveBuffer& result) {
  const int bits = ResultBitsFor(source.Format());
  result.SetFormat(kResultChannels, source.SampleRate(), bits, source.Kind());
  // 8- and 16-bit results stay the plain files they have always been.
  if (source.IsExtensible() && bits > 16) result.MakeExtensible(kStereoChannelMask);
}
