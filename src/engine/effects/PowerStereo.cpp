// Power-up stereo render step and descriptor.
// Each side less the other side × volume / 120. The plain algorithm: PowerStereo() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PowerStereo.h"

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, const PowerStereoParams& p,
                       Reporter& reporter) {
  if (!RequireStereo(source, reporter)) return false;
  const double k = p.volume / 120.0;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& outL, int32_t& outR) {
        const int32_t left = in.Get(i, 1);
        const int32_t right = in.Get(i, 2);
        outL = left - TruncateToInt32(right * k);
        outR = right - TruncateToInt32(left * k);
      });
    });
  });
  return true;
}

const EffectDescriptor kPowerStereoEffect = {
    .cliName = "power-stereo",
    .buttonId = 1004,
    .templateId = 136,
    .caption = "パワーアップ ステレオ",
    .dialog = DialogKind::Plain,
    .parameters = kPowerStereoParameters.parameters,
    .render = RenderWith<kPowerStereoParameters, RenderPowerStereo>,
    .reach = SameFrameReach};
