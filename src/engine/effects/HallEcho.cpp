// Hall echo tap generator, render step and parameter table.
// A reflection at the reverb time t ms, then t taps 50 ms apart from 2t ms on, falling with the
// square of the time they have left, alternately hard left and hard right, and nearer the front
// as they fade; rendered by the echo engine. The plain algorithm: HallEchoTaps() and
// RenderEchoTaps() in tests/engine/reference/ReferenceEffects.cpp.
#include "effects/HallEcho.h"

#include <cmath>

#include "audio/Truncate.h"
#include "effects/EchoRender.h"
#include "render/InputLevel.h"

namespace {

enum Index { kDepth, kLevel, kTime, kInput };

const ParameterSpec kParameters[] = {
    {.cliName = "depth",
     .kind = ControlKind::Slider,
     .controlId = 1028,
     .minimum = 0,
     .maximum = 180,
     .pageSize = 18,
     .tickInterval = 18,
     .start = 90},
    {.cliName = "level",
     .kind = ControlKind::Slider,
     .controlId = 1026,
     .minimum = 0,
     .maximum = 100,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 50},
    {.cliName = "time",
     .kind = ControlKind::Slider,
     .controlId = 1027,
     .minimum = 0,
     .maximum = 50,
     .pageSize = 5,
     .tickInterval = 5,
     .start = 20},
    kInputLevelParameter,
};

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& v,
            RenderContext& context) {
  const HallEchoParams p = {v[kInput].position, v[kLevel].position, v[kTime].position,
                            v[kDepth].position};
  return RenderHallEcho(source, result, p, context);
}

}  // namespace

CEchoTapArray HallEchoTaps(const HallEchoParams& p) {
  const int t = p.time;
  CEchoTapArray taps(static_cast<size_t>(t) + 1);
  taps[0] = {.level = p.level, .delayMs = t, .pan = 0, .frontBack = 0};
  for (int i = 1; i <= t; ++i) {
    const double x = static_cast<double>(t - i) / t;
    taps[i] = {.level = TruncateToInt32(std::pow(x, 2.0) * p.level) / 2,
               .delayMs = 50 * i + 2 * t,
               .pan = i % 2 == 1 ? -90 : 90,
               .frontBack = TruncateToInt32(x * p.depth)};
  }
  return taps;
}

bool RenderHallEcho(const CWaveBuffer& source, CWaveBuffer& result, const HallEchoParams& p,
                    RenderContext& context) {
  return RenderEchoTaps(source, result, HallEchoTaps(p), p.inputLevel, context);
}

const EffectDescriptor kHallEchoEffect = {"hall-echo",    1006,        138,
                                          "ホールエコー", kParameters, Render};
