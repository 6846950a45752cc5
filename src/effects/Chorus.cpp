// Chorus render step and parameter table.
#include "effects/Chorus.h"

#include <cmath>

#include "audio/Truncate.h"
#include "effects/FrameAccess.h"
#include "effects/InputLevel.h"
#include "effects/RenderThreads.h"
#include "effects/SampleMix.h"

namespace {

// Renders a chorus by adding two delayed voices to the dry sound, their delays swinging in
// opposite directions. Render picks the slider positions out of the parameter values by Index and
// passes them to RenderChorus, which reads each voice through Voice and VoiceSample at fractional
// frame positions. The descriptor at the end ties the parameter table to Render.
enum Index { kDepth, kDelay, kStrength, kLevel, kInput };

// Entries stand in the order of Index; reorder both together.
const ParameterSpec kParameters[] = {
    {.cliName = "depth",
     .kind = ControlKind::Slider,
     .controlId = 1030,
     .minimum = 0,
     .maximum = 200,
     .pageSize = 20,
     .tickInterval = 20,
     .start = 60},
    {.cliName = "delay",
     .kind = ControlKind::Slider,
     .controlId = 1028,
     .minimum = 0,
     .maximum = 100,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 20},
    {.cliName = "strength",
     .kind = ControlKind::Slider,
     .controlId = 1029,
     .minimum = 0,
     .maximum = 100,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 20},
    {.cliName = "level",
     .kind = ControlKind::Slider,
     .controlId = 1026,
     .minimum = 0,
     .maximum = 200,
     .pageSize = 20,
     .tickInterval = 20,
     .start = 40},
    kInputLevelParameter,
};

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& v,
            RenderContext& context) {
  // Filled by position in the field order of ChorusParams, which differs from the order of Index.
  const ChorusParams p = {v[kInput].position, v[kLevel].position, v[kDelay].position,
                          v[kStrength].position, v[kDepth].position};
  return RenderChorus(source, result, p, context.reporter);
}

// Linear interpolation between frames floor(p) and floor(p) + 1, where frames outside the
// wave read 0, so that before the start a voice fades in from silence.
template <class Source>
ORBELLE_INLINE int32_t VoiceSample(const Source& source, double position, int channel) {
  if (position >= 0.0) return SampleAt(source, position, channel);
  if (position <= -1.0) return 0;
  // Frame -1 counts as silence, so position -0.25 yields three quarters of frame 0.
  return TruncateToInt32(source.Get(0, channel) * (position + 1.0));
}

// A stereo source is mixed to mono first, so each voice is a single signal; the input level is
// applied after the mix.
template <class Source>
ORBELLE_INLINE int32_t Voice(const Source& source, double position, double a) {
  if (!source.Stereo()) return TruncateToInt32(VoiceSample(source, position, 1) * a);
  return TruncateToInt32(
      MonoMix(VoiceSample(source, position, 1), VoiceSample(source, position, 2)) * a);
}

}  // namespace

bool RenderChorus(const CWaveBuffer& source, CWaveBuffer& result, const ChorusParams& p,
                  Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const double a = p.inputLevel / 100.0;
  // Full level 200 gives 1.0, while full depth 200 gives a cross share of only 0.5.
  const double v = p.level / 200.0;
  const double c = p.depth / 400.0;
  const int s = p.strength;
  const uint32_t rate = result.SampleRate();
  // Milliseconds to whole frames, rounded down: 20 ms at 44100 Hz is 882.
  const uint32_t delay = static_cast<uint32_t>(p.delay) * rate / 1000;
  // Radians per frame, so the swing runs at 10 radians a second, about 1.6 cycles, whatever the
  // sample rate.
  const double w = 10.0 / rate;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    // Each frame depends only on the source and its own index, so the ranges need no state from
    // one another.
    ForEachFrameRange(result.FrameCount(), kRenderRangeFrames, [&](uint32_t first, uint32_t last) {
      for (uint32_t i = first; i < last; ++i) {
        const int32_t dryL = TruncateToInt32(in.Get(i, 1) * a);
        const int32_t dryR = in.Stereo() ? TruncateToInt32(in.Get(i, 2) * a) : dryL;
        // The strength is a swing in frames, not milliseconds, so the same setting is a shorter
        // time at a higher rate.
        const double m = std::sin(i * w) * s;
        // Widened to signed before subtracting, because the first frames lie before the delay and
        // must come out negative.
        const double base = static_cast<double>(static_cast<int64_t>(i) - delay);
        const int32_t voiceA = Voice(in, base + m, a);
        const int32_t voiceB = Voice(in, base - m, a);
        // Each voice goes to one side and, inverted and scaled by c, to the other. With level and
        // depth both 100, v is 0.5 and c 0.25, so a voiceA of 1000 adds 500 on the left and takes
        // 125 from the right.
        out.Put(i, dryL + TruncateToInt32(voiceA * v) - TruncateToInt32(voiceB * v * c),
                dryR + TruncateToInt32(voiceB * v) - TruncateToInt32(voiceA * v * c));
      }
    });
  });
  return true;
}

// The 1008 is also the id of the main menu button with this caption.
const EffectDescriptor kChorusEffect = {"chorus", 1008, 141, "コーラス", kParameters, Render};
