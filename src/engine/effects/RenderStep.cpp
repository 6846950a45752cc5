// The render step with its out-of-memory message.
#include "effects/RenderStep.h"

#include <new>

#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"

bool RunRenderStep(const EffectDescriptor& effect, const CWaveBuffer& source, CWaveBuffer& result,
                   const ParameterValues& values, RenderContext& context) {
  // The wraps counted are those of this render, not of the one before it.
  result.ClearWraps();
  try {
    return effect.render(source, result, values, context);
  } catch (const std::bad_alloc&) {
    context.reporter.Report(ResultOutOfMemoryText());
    return false;
  }
}
