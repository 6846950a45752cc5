// Hall echo tap generator, render step and descriptor.
// A reflection at the reverb time t ms, then t taps 50 ms apart from 2t ms on, falling with the
// square of the time they have left, alternately hard left and hard right, and nearer the front
// as they fade; rendered by the echo engine. The plain algorithm: HallEchoTaps() and
// RenderEchoTaps() in tests/engine/reference/ReferenceEffects.cpp.
#include "effects/HallEcho.h"

#include <cmath>
#include <utility>
#include <vector>

#include "audio/Truncate.h"
#include "effects/EchoRender.h"

CEchoTapArray HallEchoTaps(const HallEchoParams& p) {
  const int t = p.time;
  std::vector<EchoTap> taps(static_cast<size_t>(t) + 1);
  taps[0] = {.level = p.level, .delayMs = t, .pan = 0, .frontBack = 0};
  for (int i = 1; i <= t; ++i) {
    const double x = static_cast<double>(t - i) / t;
    taps[i] = {.level = TruncateToInt32(std::pow(x, 2.0) * p.level) / 2,
               .delayMs = 50 * i + 2 * t,
               .pan = i % 2 == 1 ? -90 : 90,
               .frontBack = TruncateToInt32(x * p.depth)};
  }
  return CEchoTapArray(std::move(taps));
}

bool RenderHallEcho(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                    const HallEchoParams& p, RenderContext& context) {
  return RenderEchoTaps(source, result, wraps, HallEchoTaps(p), p.inputLevel, context);
}

namespace {

RenderReach HallEchoReach(const HallEchoParams& p, uint32_t sampleRate, uint32_t sourceFrames) {
  return EchoTapsReach(HallEchoTaps(p), sampleRate, sourceFrames);
}

}  // namespace

const EffectDescriptor kHallEchoEffect = {
    .cliName = "hall-echo",
    .name = {"ホールエコー", "Hall echo"},
    .summary = {"ホールのような残響を加えます。反射音は後ろから前へ移っていきます。",
                "Adds a hall's reverberation; the reflections move from behind to the front."},
    .parameters = kHallEchoParameters.parameters,
    .traits = {.canWrap = true, .lengthens = true},
    .render = RenderWith<kHallEchoParameters, RenderHallEcho>,
    .reach = ReachWith<kHallEchoParameters, HallEchoReach>};
