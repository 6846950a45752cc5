// Surround render step and parameter table.
#include "effects/Surround.h"

#include "audio/Truncate.h"
#include "effects/FrameAccess.h"
#include "effects/InputLevel.h"
#include "effects/RenderThreads.h"
#include "effects/SampleMix.h"

namespace {

// Widens a stereo sound by adding to each side a delayed difference of the two channels and taking
// away a share of the other side's difference. Render picks the control values through Index,
// whose order must match kParameters, and passes them to RenderSurround. That turns percentages
// into gains and milliseconds into frames before the loop. Output frames depend on the source
// alone, not on each other, so the ranges can be rendered separately.
enum Index { kLeftDepth, kLeftDelay, kLeftLevel, kRightDepth, kRightDelay, kRightLevel, kInput };

const ParameterSpec kParameters[] = {
    {.cliName = "left-depth",
     .kind = ControlKind::Slider,
     .controlId = 1026,
     .minimum = 0,
     .maximum = 60,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 30},
    {.cliName = "left-delay",
     .kind = ControlKind::Slider,
     .controlId = 1027,
     .minimum = 0,
     .maximum = 100,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 40},
    {.cliName = "left-level",
     .kind = ControlKind::Slider,
     .controlId = 1025,
     .minimum = 0,
     .maximum = 200,
     .pageSize = 20,
     .tickInterval = 20,
     .start = 40},
    {.cliName = "right-depth",
     .kind = ControlKind::Slider,
     .controlId = 1029,
     .minimum = 0,
     .maximum = 60,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 30},
    {.cliName = "right-delay",
     .kind = ControlKind::Slider,
     .controlId = 1030,
     .minimum = 0,
     .maximum = 100,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 80},
    {.cliName = "right-level",
     .kind = ControlKind::Slider,
     .controlId = 1028,
     .minimum = 0,
     .maximum = 200,
     .pageSize = 20,
     .tickInterval = 20,
     .start = 40},
    kInputLevelParameter,
};

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& v,
            RenderContext& context) {
  // Filled by position: input level first, then level, depth and delay for each side. This differs
  // from the order of Index, so a new control needs care in both places.
  const SurroundParams p = {v[kInput].position,      v[kLeftLevel].position,
                            v[kLeftDepth].position,  v[kLeftDelay].position,
                            v[kRightLevel].position, v[kRightDepth].position,
                            v[kRightDelay].position};
  return RenderSurround(source, result, p, context.reporter);
}

}  // namespace

bool RenderSurround(const CWaveBuffer& source, CWaveBuffer& result, const SurroundParams& p,
                    Reporter& reporter) {
  // The added sound is the difference between two channels, so a single channel has nothing to
  // offer.
  if (!RequireStereo(source, reporter)) return false;
  const double a = p.inputLevel / 100.0;
  const double gainL = p.leftLevel / 100.0;
  const double gainR = p.rightLevel / 100.0;
  const double depthL = p.leftDepth / 100.0;
  const double depthR = p.rightDepth / 100.0;
  const uint32_t rate = result.SampleRate();
  // Multiplying before dividing keeps the precision: 40 ms at 44100 Hz is 1764000 / 1000 = 1764
  // frames.
  const uint32_t delayL = static_cast<uint32_t>(p.leftDelay) * rate / 1000;
  const uint32_t delayR = static_cast<uint32_t>(p.rightDelay) * rate / 1000;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    ForEachFrameRange(result.FrameCount(), kRenderRangeFrames, [&](uint32_t first, uint32_t last) {
      for (uint32_t i = first; i < last; ++i) {
        const int32_t left = TruncateToInt32(in.Get(i, 1) * a);
        const int32_t right = TruncateToInt32(in.Get(i, 2) * a);
        // In the first frames the subtraction wraps to a huge unsigned index instead of going
        // negative.
        const uint32_t early = i - delayL;
        const uint32_t late = i - delayR;
        // x is left minus right at the left delay, y is right minus left at the right delay.
        const int32_t x = TruncateToInt32((in.Get(early, 1) - in.Get(early, 2)) * a);
        const int32_t y = TruncateToInt32((in.Get(late, 2) - in.Get(late, 1)) * a);
        // With x = 1000, y = 500, gains of 0.4 and depths of 0.3, left gets 400 - 150 and right
        // gets 200 - 300. The right depth thus acts on the left output, and the left depth on the
        // right.
        out.Put(i, left + TruncateToInt32(x * gainL) - TruncateToInt32(y * depthR),
                right + TruncateToInt32(y * gainR) - TruncateToInt32(x * depthL));
      }
    });
  });
  return true;
}

const EffectDescriptor kSurroundEffect = {"surround", 1005, 137, "サラウンド", kParameters, Render};
