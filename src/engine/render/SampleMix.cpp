// Channel-count refusals shared by the render steps.
#include "render/SampleMix.h"

#include "audio/Reporter.h"

bool RequireMonoOrStereo(const CWaveBuffer& source, Reporter& reporter) {
  if (source.Channels() == 1 || source.Channels() == 2) return true;
  reporter.Report("この効果はモノラルまたはステレオの音声にだけ使えます");
  return false;
}

bool RequireStereo(const CWaveBuffer& source, Reporter& reporter) {
  if (source.Channels() >= 2) return true;
  reporter.Report("モノラル音声には効果がありません");
  return false;
}
