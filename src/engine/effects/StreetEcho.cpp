// Street echo render step and descriptor.
// Five taps, one a row of sliders (level, delay in tens of ms, left-right, front-back); rendered
// by the echo engine. The plain algorithm: StreetEchoTaps() and RenderEchoTaps() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/StreetEcho.h"

#include <utility>
#include <vector>

#include "effects/EchoRender.h"

namespace {

constexpr int kRows = 5;

// A tap a row.
CEchoTapArray StreetEchoTaps(const StreetEchoParams& p) {
  std::vector<EchoTap> taps(kRows);
  for (int r = 0; r < kRows; ++r) {
    const StreetEchoRow& row = p.rows[r];
    taps[r] = {.level = row.level,
               .delayMs = row.delay * 10,
               .pan = row.pan,
               .frontBack = row.frontBack + 90};
  }
  return CEchoTapArray(std::move(taps));
}

RenderReach StreetEchoReach(const StreetEchoParams& p, uint32_t sampleRate, uint32_t sourceFrames) {
  return EchoTapsReach(StreetEchoTaps(p), sampleRate, sourceFrames);
}

}  // namespace

bool RenderStreetEcho(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                      const StreetEchoParams& p, RenderContext& context) {
  return RenderEchoTaps(source, result, wraps, StreetEchoTaps(p), p.inputLevel, context);
}

const EffectDescriptor kStreetEchoEffect = {
    .cliName = "street-echo",
    .name = {"街路エコー", "Street echo"},
    .summary = {"レベル・遅れ・位置を決めた五つのエコーを加えます。",
                "Adds five echoes, each with its own level, delay and place."},
    .parameters = kStreetEchoParameters.parameters,
    .traits = {.canWrap = true, .lengthens = true},
    .render = RenderWith<kStreetEchoParameters, RenderStreetEcho>,
    .reach = ReachWith<kStreetEchoParameters, StreetEchoReach>};
