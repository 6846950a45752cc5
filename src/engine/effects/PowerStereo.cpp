// Power-up stereo render step and descriptor.
// Each side less the other side × volume / 120. The plain algorithm: PowerStereo() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PowerStereo.h"

#include "render/FrameFormula.h"
#include "render/SampleMix.h"

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, const PowerStereoParams& p,
                       Reporter& reporter) {
  if (!RequireStereo(source, reporter)) return false;
  RenderFormula(source, result, PowerStereoPlan::From(p));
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
