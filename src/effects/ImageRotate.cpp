// Sound-image rotation render step and parameter table.
#include "effects/ImageRotate.h"

#include "audio/Truncate.h"
#include "effects/FrameAccess.h"
#include "effects/SampleMix.h"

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

// The frames in order on one thread: the gains advance by repeated addition. Everything the
// loop changes is a parameter of its own (not inlined into a caller that holds them by
// reference), so the gains stay in registers. The turns are rare; kept as branches, their
// tests stay out of the chain of additions.
template <class Source, class Result>
[[gnu::noinline]] void Rotate(Source in, Result out, uint32_t frames, bool turnLeft, double gainL,
                              double gainR, double deltaL, double deltaR) {
  for (uint32_t i = 0; i < frames; ++i) {
    const int32_t x = MonoAt(in, i);
    out.Put(i, TruncateToInt32(x * gainL), TruncateToInt32(x * gainR));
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
  WithFrameAccess(source, result, [&](auto in, auto out) {
    Rotate(in, out, result.FrameCount(), p.turnLeft, gainL, gainR, deltaL, deltaR);
  });
  return true;
}

const EffectDescriptor kImageRotateEffect = {"image-rotate", 1003,        135,
                                             "音像回転",     kParameters, Render};
