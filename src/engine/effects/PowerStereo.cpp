// Power-up stereo render step and descriptor.
// Each side less the other side × volume / 120. The plain algorithm: PowerStereo() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/PowerStereo.h"

#include "render/FrameFormula.h"
#include "render/SampleMix.h"

bool RenderPowerStereo(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                       const PowerStereoParams& p, Reporter& reporter) {
  if (!RequireStereo(source, reporter)) return false;
  RenderFormula(source, result, wraps, PowerStereoPlan::From(p));
  return true;
}

const EffectDescriptor kPowerStereoEffect = {
    .cliName = "power-stereo",
    .name = {"パワーアップ ステレオ", "Power-up stereo"},
    .summary = {"左右それぞれから反対側の音を引き、ステレオの広がりを大きくします (ステレオ専用)。",
                "Subtracts some of each side from the other: a wider stereo image (stereo only)."},
    .parameters = kPowerStereoParameters.parameters,
    .traits = {.stereoOnly = true, .canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kPowerStereoParameters, RenderPowerStereo>};
