// Shared echo render step.
#include "effects/EchoRender.h"

#include <new>

#include "audio/Reporter.h"
#include "language/Language.h"
#include "render/SampleMix.h"

// Returns true only once the taps are rendered; bad_alloc and a false from Render both end in the
// one memory report below.
bool RenderEchoTaps(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                    const CEchoTapArray& taps, int inputLevel, RenderContext& context) {
  if (!RequireMonoOrStereo(source, context.reporter)) return false;
  bool rendered = false;
  try {
    if (context.stream != nullptr) {
      taps.RenderWindow(source, result, wraps, inputLevel, *context.stream);
      // RenderWindow's call yields no result here, so getting past it counts as success; a
      // bad_alloc skips this line and leaves rendered false.
      rendered = true;
    } else {
      rendered = taps.Render(source, result, wraps, context.progress, inputLevel);
    }
  } catch (const std::bad_alloc&) {
    // The working windows of a render thread, past what the result itself took.
  }
  if (!rendered) {
    context.reporter.Report(InProgramLanguage("メモリが足りないため、エコーを加えられません",
                                              "There is not enough memory to add the echo"));
  }
  return rendered;
}

RenderReach EchoTapsReach(const CEchoTapArray& taps, uint32_t sampleRate, uint32_t sourceFrames) {
  // Widening before adding keeps a long sum from wrapping: 4294967000 frames plus a delay of 1000
  // give 4294968000, not 704.
  return {.before = taps.Reach(sampleRate),
          .resultFrames = uint64_t{sourceFrames} + taps.LongestDelay(sampleRate)};
}
