// The result's preparation and the render step, with their out-of-memory messages.
#include "effects/RenderStep.h"

#include <new>
#include <string>

#include "audio/Reporter.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "messages/LoadMessages.h"
#include "messages/ResultMessages.h"

// Turns memory shortage into a reported message and a false return, at two stages: PrepareResult
// sizes the output and checks ResizeFrames, then RunRenderStep calls the effect's render and
// catches std::bad_alloc, letting other exceptions pass.
bool PrepareResult(const CWaveBuffer& source, CWaveBuffer& result, Reporter& reporter) {
  FormatResultFor(source, result);
  if (!result.ResizeFrames(source.FrameCount())) {
    // The frame count is widened to 64 bits before multiplying: 600,000,000 frames of 8 bytes make
    // 4,800,000,000, beyond 32 bits.
    reporter.Report(std::string(ResultOutOfMemoryText()) + "\n" +
                    MemoryNeedText(source.FrameCount(), source.SampleRate(),
                                   uint64_t{source.FrameCount()} * result.Format().blockAlign));
    return false;
  }
  return true;
}

bool RunRenderStep(const EffectDescriptor& effect, const CWaveBuffer& source, CWaveBuffer& result,
                   WrapRecord& wraps, const ParameterValues& values, RenderContext& context) {
  wraps.Clear();
  try {
    return effect.render(source, result, wraps, values, context);
  } catch (const std::bad_alloc&) {
    context.reporter.Report(ResultOutOfMemoryText());
    return false;
  }
}
