// Sound-image rotation render step and parameter table.
#include "effects/ImageRotate.h"

#include <algorithm>
#include <type_traits>

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

const ParameterSpec kParameters[] = {
    {.cliName = "direction",
     .kind = ControlKind::RadioPair,
     .controlId = 1021,
     .secondControlId = 1022,
     .choices = {"left", "right"}},
    {.cliName = "speed",
     .kind = ControlKind::Slider,
     .controlId = 1024,
     .minimum = 10,
     .maximum = 100,
     .pageSize = 10,
     .tickInterval = 10,
     .start = 50},
    {.cliName = "start-angle",
     .kind = ControlKind::Slider,
     .controlId = 1023,
     .minimum = -180,
     .maximum = 180,
     .pageSize = 45,
     .tickInterval = 45,
     .start = 0},
};

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& values,
            RenderContext& context) {
  return RenderImageRotate(source, result,
                           {values[0].position == 0, values[2].position, values[1].position},
                           context.reporter);
}

// One frame's step of the gains, with the turns at the ends of their travel. The turns are
// rare; kept as branches, their tests stay out of the chain of additions.
ORBELLE_INLINE void Advance(bool turnLeft, double& gainL, double& gainR, double& deltaL,
                            double& deltaR) {
  gainR += deltaR;
  gainL += deltaL;
  if (turnLeft) {
    if (gainR < -1.0 && deltaR < 0.0) [[unlikely]] {
      gainR = 1.0;
      gainL = -1.0;
      deltaL = -deltaR;
      deltaR = 0.0;
    }
    if (gainL > 1.0 && deltaL > 0.0) [[unlikely]] {
      deltaR = -deltaL;
      deltaL = 0.0;
    }
  } else {
    if (gainL < -1.0 && deltaL < 0.0) [[unlikely]] {
      gainL = 1.0;
      gainR = -1.0;
      deltaR = -deltaL;
      deltaL = 0.0;
    }
    if (gainR > 1.0 && deltaR > 0.0) [[unlikely]] {
      deltaL = -deltaR;
      deltaR = 0.0;
    }
  }
}

// kBlockFrames frames of an 8-bit mono source into an 8-bit stereo result, with gains of at
// most 2 in size, where the plain conversion equals TruncateToInt32.
ORBELLE_KERNEL(RotateBlock8,
               (const uint8_t* __restrict samples, uint16_t* __restrict pairs,
                const double* __restrict gainsL, const double* __restrict gainsR),
               (samples, pairs, gainsL, gainsR)) {
  for (uint32_t k = 0; k < kBlockFrames; ++k) {
    const int32_t x = samples[k] * 256 - 32768;
    const auto left = static_cast<int32_t>(x * gainsL[k]);
    const auto right = static_cast<int32_t>(x * gainsR[k]);
    pairs[k] = static_cast<uint16_t>(static_cast<uint8_t>((left >> 8) + 128) |
                                     static_cast<uint8_t>((right >> 8) + 128) << 8);
  }
}

// The same for 16-bit stereo into 16-bit stereo.
ORBELLE_KERNEL(RotateBlock16,
               (const int16_t* __restrict frames, int16_t* __restrict stored,
                const double* __restrict gainsL, const double* __restrict gainsR),
               (frames, stored, gainsL, gainsR)) {
  for (uint32_t k = 0; k < kBlockFrames; ++k) {
    const int32_t x = MonoMix(frames[2 * k], frames[2 * k + 1]);
    stored[2 * k] = static_cast<int16_t>(static_cast<int32_t>(x * gainsL[k]));
    stored[2 * k + 1] = static_cast<int16_t>(static_cast<int32_t>(x * gainsR[k]));
  }
}

// The frames in order on one thread: the gains advance by repeated addition, a block of them
// at a time, and the block's frames follow. Everything the loop changes is a parameter of its
// own (not inlined into a caller that holds them by reference), so the gains stay in
// registers. With bounded gains the blocks of the packed formats that the kernels take go
// through them; any other frames are mixed one by one, as the gains advance.
template <class Source, class Result>
[[gnu::noinline]] void Rotate(Source in, Result out, uint32_t frames, bool turnLeft, double gainL,
                              double gainR, double deltaL, double deltaR, bool bounded,
                              const uint8_t* samples, uint8_t* stored) {
  constexpr bool kPacked8 =
      std::is_same_v<Source, PackedSource<8, 1>> && std::is_same_v<Result, PackedStereoResult<8>>;
  constexpr bool kPacked16 =
      std::is_same_v<Source, PackedSource<16, 2>> && std::is_same_v<Result, PackedStereoResult<16>>;
  if (!(kPacked8 || kPacked16) || !bounded) {
    for (uint32_t i = 0; i < frames; ++i) {
      const int32_t x = MonoAt(in, i);
      out.Put(i, TruncateToInt32(x * gainL), TruncateToInt32(x * gainR));
      Advance(turnLeft, gainL, gainR, deltaL, deltaR);
    }
    return;
  }
  double gainsL[kBlockFrames];
  double gainsR[kBlockFrames];
  for (uint32_t start = 0; start < frames; start += kBlockFrames) {
    const uint32_t count = std::min(kBlockFrames, frames - start);
    for (uint32_t k = 0; k < count; ++k) {
      gainsL[k] = gainL;
      gainsR[k] = gainR;
      Advance(turnLeft, gainL, gainR, deltaL, deltaR);
    }
    if (count == kBlockFrames) {
      if constexpr (kPacked8) {
        RotateBlock8(samples + start, reinterpret_cast<uint16_t*>(stored) + start, gainsL, gainsR);
      } else {
        RotateBlock16(reinterpret_cast<const int16_t*>(samples) + 2 * size_t{start},
                      reinterpret_cast<int16_t*>(stored) + 2 * size_t{start}, gainsL, gainsR);
      }
      continue;
    }
    for (uint32_t k = 0; k < count; ++k) {
      const int32_t x = MonoAt(in, start + k);
      out.Put(start + k, TruncateToInt32(x * gainsL[k]), TruncateToInt32(x * gainsR[k]));
    }
  }
}

}  // namespace

bool RenderImageRotate(const CWaveBuffer& source, CWaveBuffer& result, const ImageRotateParams& p,
                       Reporter& reporter) {
  double gainL;
  double gainR;
  if (p.startAngle < 0) {
    gainL = 1.0;
    gainR = p.startAngle / 90.0 + 1.0;
  } else {
    gainL = 1.0 - p.startAngle / 90.0;
    gainR = 1.0;
  }
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const double step = (static_cast<double>(p.speed) / result.SampleRate()) / 10.0;
  double deltaL = 0.0;
  double deltaR = 0.0;
  if (p.turnLeft) {
    if (gainL > gainR) {
      deltaR = -step;
    } else {
      deltaL = step;
    }
  } else {
    if (gainL > gainR) {
      deltaR = step;
    } else {
      deltaL = -step;
    }
  }
  // From a start inside the quarter circle, at most one step a frame, the gains never pass
  // 1 + step in size.
  const bool bounded = p.startAngle >= -90 && p.startAngle <= 90 && step >= 0.0 && step <= 1.0;
  WithFrameAccess(source, result, [&](auto in, auto out) {
    Rotate(in, out, result.FrameCount(), p.turnLeft, gainL, gainR, deltaL, deltaR, bounded,
           source.Data(), result.Data());
  });
  return true;
}

const EffectDescriptor kImageRotateEffect = {"image-rotate", 1003,        135,
                                             "音像回転",     kParameters, Render};
