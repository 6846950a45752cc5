// Pitch separation render step and parameter table.
#include "effects/PitchSplit.h"

#include "effects/FrameAccess.h"
#include "effects/RenderThreads.h"
#include "effects/SampleMix.h"

namespace {

const ParameterSpec kParameters[] = {
    {.cliName = "low-side",
     .kind = ControlKind::RadioPair,
     .controlId = 1018,
     .secondControlId = 1019,
     .choices = {"left", "right"}},
};

constexpr int32_t kWindow = 20;
constexpr int32_t kHalfWindow = 10;

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& values,
            RenderContext& context) {
  return RenderPitchSplit(source, result, {values[0].position == 1}, context.reporter);
}

}  // namespace

bool RenderPitchSplit(const CWaveBuffer& source, CWaveBuffer& result, const PitchSplitParams& p,
                      Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    // Frame indexes before the start wrap to large unsigned values, which read as 0.
    auto x = [&](uint32_t frame) { return MonoAt(in, frame); };
    ForEachFrameRange(result.FrameCount(), kRenderRangeFrames, [&](uint32_t first, uint32_t last) {
      // The running sum over x[j - 10] ... x[j + 9] is exact in 32 bits, so a range can start
      // from the window's plain sum.
      int32_t sum = 0;
      for (uint32_t k = first - kHalfWindow; k != first + kHalfWindow; ++k) sum += x(k);
      for (uint32_t j = first; j < last; ++j) {
        const int32_t low = sum / kWindow;
        const int32_t high = x(j) - low;
        if (p.highOnLeft) {
          out.Put(j, high, low);
        } else {
          out.Put(j, low, high);
        }
        sum -= x(j - kHalfWindow);
        sum += x(j + kHalfWindow);
      }
    });
  });
  return true;
}

const EffectDescriptor kPitchSplitEffect = {"pitch-split", 1001,        133,
                                            "音程分離",    kParameters, Render};
