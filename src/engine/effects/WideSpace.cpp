// Wide space render step and descriptor.
// Each side is the mono mix 10 ms ahead or behind less a share of the other: left = ahead −
// behind × (right width − 30) / 120, right = behind − ahead × (30 − left width) / 120, the shifted
// frames read by linear interpolation. The plain algorithm: WideSpace() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/WideSpace.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

template <class Source>
ORBELLE_INLINE int32_t MonoSampleAt(const Source& source, double position) {
  if (!source.Stereo()) return SampleAt(source, position, 1);
  return MonoMix(SampleAt(source, position, 1), SampleAt(source, position, 2));
}

// kBlockFrames frames of 16-bit stereo at a whole shift, both shifted frames inside the source,
// |kR| and |kL| at most 1. The plain conversion vectorizes and equals TruncateToInt32 there.
ORBELLE_KERNEL(uint32_t, WidenBlock16,
               (const int16_t* __restrict ahead, const int16_t* __restrict behind,
                int16_t* __restrict out, double kR, double kL),
               (ahead, behind, out, kR, kL)) {
  uint32_t wrapped = 0;
  for (uint32_t k = 0; k < 2 * kBlockFrames; k += 2) {
    const int32_t a = MonoMix(ahead[k], ahead[k + 1]);
    const int32_t b = MonoMix(behind[k], behind[k + 1]);
    const int32_t left = a - static_cast<int32_t>(b * kR);
    const int32_t right = b - static_cast<int32_t>(a * kL);
    wrapped += WrapsOnStore(left) + WrapsOnStore(right);
    out[k] = static_cast<int16_t>(left);
    out[k + 1] = static_cast<int16_t>(right);
  }
  return wrapped;
}

}  // namespace

bool RenderWideSpace(const CWaveBuffer& source, CWaveBuffer& result, const WideSpaceParams& p,
                     Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const double d = result.SampleRate() / 100.0;
  const double kR = (p.rightWide - 30) / 120.0;
  const double kL = (30 - p.leftWide) / 120.0;
  const uint32_t frames = result.FrameCount();
  // At a rate of whole hundreds both positions are whole frames, where the interpolation's
  // fraction is exactly 0 and it reads the frame itself (0 outside the source, on either side).
  const auto wholeShift = static_cast<uint32_t>(d);
  const bool whole = wholeShift == d && uint64_t{frames} + wholeShift < (uint64_t{1} << 31);
  WithFrameAccess(source, result, [&](auto in, auto out) {
    const auto plain = [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& left, int32_t& right) {
        const int32_t a = whole ? MonoAt(in, i + wholeShift) : MonoSampleAt(in, i + d);
        const int32_t b = whole ? MonoAt(in, i - wholeShift) : MonoSampleAt(in, i - d);
        left = a - TruncateToInt32(b * kR);
        right = b - TruncateToInt32(a * kL);
      });
    };
    constexpr bool kPacked16 = std::is_same_v<decltype(in), PackedSource<16, 2>> &&
                               std::is_same_v<decltype(out), PackedStereoResult<16>>;
    const bool blocked =
        kPacked16 && whole && std::abs(kR) <= 1 && std::abs(kL) <= 1 && in.Frames() > wholeShift;
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      if constexpr (kPacked16) {
        if (!blocked) return plain(first, last);
        // Blocks where both shifted frames lie inside the source.
        ForEachBlock(first, last, wholeShift, in.Frames() - wholeShift, plain, [&](uint32_t i) {
          const auto frames16 = [&](uint32_t frame) {
            return reinterpret_cast<const int16_t*>(in.FramesAt(frame, kBlockFrames));
          };
          out.AddWraps(
              i, WidenBlock16(frames16(i + wholeShift), frames16(i - wholeShift),
                              reinterpret_cast<int16_t*>(out.FramesAt(i, kBlockFrames)), kR, kL));
        });
      } else {
        plain(first, last);
      }
    });
  });
  return true;
}

namespace {

RenderReach WideSpaceReach(const WideSpaceParams&, uint32_t sampleRate, uint32_t sourceFrames) {
  // 10 ms either way, and the next frame that the interpolation reads.
  const auto shift = static_cast<uint32_t>(sampleRate / 100.0);
  return {.before = shift + 2, .after = shift + 2, .resultFrames = sourceFrames};
}

}  // namespace

const EffectDescriptor kWideSpaceEffect = {
    .cliName = "wide-space",
    .buttonId = 1000,
    .templateId = 132,
    .caption = "ワイドスペース",
    .dialog = DialogKind::Plain,
    .parameters = kWideSpaceParameters.parameters,
    .render = RenderWith<kWideSpaceParameters, RenderWideSpace>,
    .reach = ReachWith<kWideSpaceParameters, WideSpaceReach>};
