// Wide space render step and parameter table.
#include "effects/WideSpace.h"

#include "audio/Truncate.h"
#include "effects/SampleMix.h"

namespace {

// Spreads a sound by reading the source 10 ms ahead for one side and 10 ms behind for the other,
// then subtracting from each a signed share of its counterpart. Render passes the two sliders by
// their position in kParameters, and ReadAt reduces a stereo source to one value.
const ParameterSpec kParameters[] = {
    {.cliName = "left-wide", .kind = ControlKind::Slider, .controlId = 1012, .minimum = 0,
     .maximum = 60, .pageSize = 10, .tickInterval = 10, .start = 30},
    {.cliName = "right-wide", .kind = ControlKind::Slider, .controlId = 1013, .minimum = 0,
     .maximum = 60, .pageSize = 10, .tickInterval = 10, .start = 30},
};

int32_t ReadAt(const CWaveBuffer& source, bool stereo, double position) {
  if (!stereo) return source.GetSampleAt(position, 1);
  return MonoMix(source.GetSampleAt(position, 1), source.GetSampleAt(position, 2));
}

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& values,
            RenderContext& context) {
  return RenderWideSpace(source, result, {values[0].position, values[1].position},
                         context.reporter);
}

}  // namespace

bool RenderWideSpace(const CWaveBuffer& source, CWaveBuffer& result, const WideSpaceParams& p,
                     Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  // Kept as a double because it need not be whole: 22050 Hz gives 220.5 frames.
  const double d = result.SampleRate() / 100.0;
  const bool stereo = source.Channels() == 2;
  // The middle setting of 30 makes both shares 0. The signs run opposite ways: at 60, kR is 0.25
  // and kL is -0.25.
  const double kR = (p.rightWide - 30) / 120.0;
  const double kL = (30 - p.leftWide) / 120.0;
  const uint32_t frames = result.FrameCount();
  for (uint32_t i = 0; i < frames; ++i) {
    const int32_t a = ReadAt(source, stereo, i + d);
    const int32_t b = ReadAt(source, stereo, i - d);
    result.PutSample(i, a - TruncateToInt32(b * kR), 1);
    result.PutSample(i, b - TruncateToInt32(a * kL), 2);
  }
  return true;
}

const EffectDescriptor kWideSpaceEffect = {"wide-space", 1000, 132, "ワイドスペース", kParameters,
                                           Render};
