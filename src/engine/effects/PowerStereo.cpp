// Power-up stereo render step and parameter table.
// Each side less the other side × volume / 120. The plain algorithm: PowerStereo() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PowerStereo.h"

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"

namespace {

const ParameterSpec kParameters[] = {
    {.cliName = "volume",
     .kind = ControlKind::Slider,
     .controlId = 1024,
     .minimum = 0,
     .maximum = 60,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 30},
};

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& values,
            RenderContext& context) {
  return RenderPowerStereo(source, result, {values[0].position}, context.reporter);
}

}  // namespace

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, const PowerStereoParams& p,
                       Reporter& reporter) {
  if (!RequireStereo(source, reporter)) return false;
  const double k = p.volume / 120.0;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    ForEachFrameRange(result.FrameCount(), kRenderRangeFrames, [&](uint32_t first, uint32_t last) {
      for (uint32_t i = first; i < last; ++i) {
        const int32_t left = in.Get(i, 1);
        const int32_t right = in.Get(i, 2);
        out.Put(i, left - TruncateToInt32(right * k), right - TruncateToInt32(left * k));
      }
    });
  });
  return true;
}

const EffectDescriptor kPowerStereoEffect = {"power-stereo",          1004,        136,
                                             "パワーアップ ステレオ", kParameters, Render};
