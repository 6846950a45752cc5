// Shared echo render step.
#include "effects/EchoRender.h"

#include "audio/Reporter.h"
#include "language/Language.h"
#include "render/SampleMix.h"

bool RenderEchoTaps(const CWaveBuffer& source, CWaveBuffer& result, const CEchoTapArray& taps,
                    int inputLevel, RenderContext& context) {
  if (!RequireMonoOrStereo(source, context.reporter)) return false;
  if (!taps.Render(source, result, context.progress, inputLevel)) {
    context.reporter.Report(InProgramLanguage("メモリが足りないため、エコーを加えられません",
                                              "There is not enough memory to add the echo"));
    return false;
  }
  return true;
}
