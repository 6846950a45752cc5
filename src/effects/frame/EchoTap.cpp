// Echo taps rendered pass by pass into the result.
#include "effects/frame/EchoTap.h"

#include <algorithm>
#include <cstdio>

#include "audio/Truncate.h"
#include "audio/WaveBuffer.h"
#include "effects/SampleMix.h"

namespace {

// Renders echoes on top of the direct sound. CEchoTapArray::Render lengthens the result by the
// longest delay, writes the scaled source into it, then has each tap add its echo through
// EchoTap::Mix. Mix reads the result back before writing, so the direct sound must be in place
// first; its echoes come from the source alone, so one tap never echoes another.
std::string Counter(size_t done, size_t count) {
  char text[32];
  std::snprintf(text, sizeof text, "[%zu/%zu]", done, count);
  return text;
}

}  // namespace

void EchoTap::Mix(const CWaveBuffer& source, CWaveBuffer& result, int inputLevel) const {
  const int channels = source.Channels();
  if (channels != 1 && channels != 2) return;
  const bool stereo = channels == 2;
  const double a = inputLevel / 100.0;
  const double rate = source.SampleRate();
  // A delay of 500 ms at 44100 Hz gives d1 = 22050; the rear part follows 10 ms later, at d2 =
  // 22491.
  const int32_t d1 = TruncateToInt32(rate * (delayMs / 1000.0));
  const int32_t d2 = d1 + TruncateToInt32(rate / 100.0);
  const double g = level / 100.0;
  double gainL = g;
  double gainR = g;
  double gainS = g;
  // Pan weakens only the far side: 45 halves gainL, and -90 silences the right.
  if (pan < 0) {
    gainR = (pan + 90) * gainR / 90;
  } else {
    gainL = (90 - pan) * gainL / 90;
  }
  // At frontBack = 0 there is no rear part; at 180 the front gains are halved and gainS equals the
  // full level.
  gainL = (360 - frontBack) * gainL / 360;
  gainR = (360 - frontBack) * gainR / 360;
  gainS = frontBack * gainS / 180;

  const uint32_t frames = result.FrameCount();
  for (uint32_t i = 0; i < frames; ++i) {
    const int32_t x1 = TruncateToInt32(MonoSample(source, stereo, i - d1) * a);
    const int32_t x2 = TruncateToInt32(MonoSample(source, stereo, i - d2) * a);
    const int32_t back = TruncateToInt32(x2 * gainS);
    const int32_t left = result.GetSample(i, 1) + TruncateToInt32(x1 * gainL) + back;
    const int32_t right = result.GetSample(i, 2) + TruncateToInt32(x1 * gainR) - back;
    result.PutSample(i, left, 1);
    result.PutSample(i, right, 2);
  }
}

bool CEchoTapArray::Render(const CWaveBuffer& source, CWaveBuffer& result,
                           ProgressText* progress, int inputLevel) const {
  const double a = inputLevel / 100.0;
  // Starting from 0 keeps the source's own length when the array holds no taps.
  int32_t longest = 0;
  for (const EchoTap& tap : *this) {
    longest = std::max(longest,
                       TruncateToInt32((tap.delayMs / 1000.0) * source.SampleRate()));
  }
  if (!result.ResizeFrames(source.FrameCount() + static_cast<uint32_t>(longest))) return false;

  const uint32_t frames = result.FrameCount();
  if (source.Channels() == 2) {
    for (uint32_t j = 0; j < frames; ++j) {
      result.PutSample(j, TruncateToInt32(source.GetSample(j, 1) * a), 1);
      result.PutSample(j, TruncateToInt32(source.GetSample(j, 2) * a), 2);
    }
  } else if (source.Channels() == 1) {
    for (uint32_t j = 0; j < frames; ++j) {
      result.PutSample(j, TruncateToInt32(source.GetSample(j, 1) * a), 3);
    }
  }

  // The text runs from [0/3] to [3/3] for three taps and is then cleared; progress may be null.
  if (progress != nullptr) progress->SetText(Counter(0, size()));
  for (size_t k = 0; k < size(); ++k) {
    (*this)[k].Mix(source, result, inputLevel);
    if (progress != nullptr) progress->SetText(Counter(k + 1, size()));
  }
  if (progress != nullptr) progress->SetText("");
  return true;
}
