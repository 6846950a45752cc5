// Channel-count refusals shared by the render steps.
#include "render/SampleMix.h"

#include "audio/Reporter.h"
#include "language/Language.h"

// Both checks read nothing but the source's channel count and report their message before
// returning false, so the caller has only to stop.
bool RequireMonoOrStereo(const CWaveBuffer& source, Reporter& reporter) {
  if (source.Channels() == 1 || source.Channels() == 2) return true;
  reporter.Report(InProgramLanguage("この効果はモノラルまたはステレオの音声にだけ使えます",
                                    "This effect works only on mono or stereo sound"));
  return false;
}

bool RequireStereo(const CWaveBuffer& source, Reporter& reporter) {
  // Unlike RequireMonoOrStereo this sets no upper limit: 6 channels pass.
  if (source.Channels() >= 2) return true;
  reporter.Report(
      InProgramLanguage("モノラル音声には効果がありません", "There is no effect on a mono sound"));
  return false;
}
