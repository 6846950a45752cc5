// Sound-image rotation render step and descriptor.
// The mono mix times a gain a side; from the start angle the gains travel speed / rate / 10 a
// frame between +1 and −1 and turn at the ends, so the image circles to the chosen side. The
// plain algorithm: ImageRotate() in tests/engine/reference/ReferenceEffects.cpp.
#include "effects/ImageRotate.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "audio/Truncate.h"
#include "effects/RotationGains.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

// Mixes kBlockFrames frames of a packed layout with the gains gains(j, left, right) gives frame
// j, where gains of at most 2 in size keep the plain conversion equal to TruncateToInt32.
template <class Gains>
ORBELLE_INLINE uint32_t RotateFrames(const uint8_t* __restrict in, uint8_t* __restrict out,
                                     PackedLayout layout, Gains&& gains) {
  return WithBlockFrames(layout, [&](auto frames) ORBELLE_KERNEL_LAMBDA {
    using Frames = decltype(frames);
    // The mix first, in a loop of its own: the gains' loop then works on 32-bit lanes only.
    const SampleBlock<Frames, kBlockFrames> samples(in);
    int32_t mono[kBlockFrames];
    for (uint32_t j = 0; j < kBlockFrames; ++j) mono[j] = samples.Mono(j);
    return StoreBlock<Frames>(
        out, [&](uint32_t j, int32_t& left, int32_t& right) ORBELLE_KERNEL_LAMBDA {
          double gainL;
          double gainR;
          gains(j, gainL, gainR);
          RotateFrame(
              mono[j], gainL, gainR,
              [](double v) ORBELLE_KERNEL_LAMBDA { return static_cast<int32_t>(v); }, left, right);
        });
  });
}

// A block inside one run, from the run's frame k.
ORBELLE_KERNEL(uint32_t, RotateBlock,
               (const uint8_t* __restrict in, uint8_t* __restrict out, PackedLayout layout,
                const GainRun& run, uint32_t k),
               (in, out, layout, run, k)) {
  const GainRun r = run;
  // The frame's k + j as the double RunGainL forms, exactly: a sum of two whole numbers far
  // below 2^53, one converted once, the other from a small signed integer, which vectorizes
  // without the corrections an unsigned conversion needs.
  const double base = k;
  return RotateFrames(in, out, layout,
                      [&](uint32_t j, double& gainL, double& gainR) ORBELLE_KERNEL_LAMBDA {
                        const double n = base + static_cast<int32_t>(j);
                        gainL = r.startL + n * r.stepL;
                        gainR = r.startR + n * r.stepR;
                      });
}

// A block from frame start whose frames lie in the runs from run on, up to last.
ORBELLE_KERNEL(uint32_t, RotateBlockOfRuns,
               (const uint8_t* __restrict in, uint8_t* __restrict out, PackedLayout layout,
                const GainRun* run, const GainRun* last, uint32_t start),
               (in, out, layout, run, last, start)) {
  double gainsL[kBlockFrames];
  double gainsR[kBlockFrames];
  for (uint32_t j = 0; j < kBlockFrames; ++run) {
    const GainRun r = run[0];
    const uint32_t next =
        run == last ? kBlockFrames : std::min<uint32_t>(kBlockFrames, run[1].first - start);
    // As RotateBlock forms the frame's k, from the run's frame at this block's start.
    const double base = static_cast<double>(start) - r.first;
    for (; j < next; ++j) {
      const double n = base + static_cast<int32_t>(j);
      gainsL[j] = r.startL + n * r.stepL;
      gainsR[j] = r.startR + n * r.stepR;
    }
  }
  return RotateFrames(in, out, layout,
                      [&](uint32_t j, double& gainL, double& gainR) ORBELLE_KERNEL_LAMBDA {
                        gainL = gainsL[j];
                        gainR = gainsR[j];
                      });
}

// Frames [from, to) of the runs, the first of which starts at or before from. With bounded
// gains the blocks of the layouts that the kernels take go through them.
template <class Source, class Result>
void MixRuns(Source in, Result out, std::span<const GainRun> runs, uint32_t from, uint32_t to,
             bool bounded) {
  const GainRun* const last = &runs.back();
  // The run that holds frame, at or after the one given.
  const auto runAt = [&](const GainRun* run, uint32_t frame) {
    while (run != last && run[1].first <= frame) ++run;
    return run;
  };
  const auto plain = [&](uint32_t first, uint32_t end) {
    for (const GainRun* run = runAt(runs.data(), first); first < end; ++run) {
      const uint32_t next = run == last ? end : std::min(end, run[1].first);
      PutFrames(out, first, next, [&](uint32_t i, int32_t& left, int32_t& right) {
        RotateFrame(MonoAt(in, i), RunGainL(*run, i - run->first), RunGainR(*run, i - run->first),
                    TruncateToInt32, left, right);
      });
      first = next;
    }
  };
  constexpr auto layout = BlockLayoutOf<Source, Result>();
  if constexpr (layout) {
    if (!bounded) return plain(from, to);
    const GainRun* run = runs.data();
    ForEachBlock(from, to, from, to, plain, [&](uint32_t start) {
      run = runAt(run, start);
      uint32_t wrapped;
      if (run == last || run[1].first >= start + kBlockFrames) {
        wrapped = RotateBlock(in.FramesAt(start, kBlockFrames), out.FramesAt(start, kBlockFrames),
                              *layout, *run, start - run->first);
      } else {
        wrapped = RotateBlockOfRuns(in.FramesAt(start, kBlockFrames),
                                    out.FramesAt(start, kBlockFrames), *layout, run, last, start);
      }
      out.AddWraps(start, wrapped);
    });
  } else {
    plain(from, to);
  }
}

// The chain as it stands after the frames of the windows rendered so far.
struct RotationStream : StreamState {
  RotationState chain;
  uint32_t next;  // the frame it stands at
};

// The chain at frame first: where the window before left it, or worked out from frame 0.
RotationState ChainAt(const ImageRotatePlan& plan, uint32_t first, const RenderContext& context) {
  if (context.stream != nullptr) {
    if (const auto* kept = dynamic_cast<const RotationStream*>(context.stream->get())) {
      if (kept->next == first) return kept->chain;
    }
  }
  RotationState chain = plan.start;
  AdvanceRotationBy(chain, first);
  return chain;
}

}  // namespace

ImageRotatePlan ImageRotatePlan::From(const ImageRotateParams& p, uint32_t rate) {
  double gainL;
  double gainR;
  if (p.startAngle < 0) {
    gainL = 1.0;
    gainR = p.startAngle / 90.0 + 1.0;
  } else {
    gainL = 1.0 - p.startAngle / 90.0;
    gainR = 1.0;
  }
  const double step = (static_cast<double>(p.speed) / rate) / 10.0;
  double deltaL = 0.0;
  double deltaR = 0.0;
  if (p.direction == Side::Left) {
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
  return {step, {p.direction == Side::Left, gainL, gainR, deltaL, deltaR}};
}

bool RenderImageRotate(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                       const ImageRotateParams& p, RenderContext& context) {
  if (!RequireMonoOrStereo(source, context.reporter)) return false;
  const ImageRotatePlan plan = ImageRotatePlan::From(p, result.SampleRate());
  const uint32_t first = result.WindowFirst();
  const uint32_t frames = result.WindowFrames();
  RotationState chain = ChainAt(plan, first, context);
  // The chain once, in order and cheaply (a few operations a run of frames); then the frames in
  // any order.
  std::vector<GainRun> runs;
  const bool planned = PlanGainRuns(chain, first, frames, runs);
  WithFrameAccess(source, result, wraps, [&](auto in, auto out) {
    if (!planned) {
      PutFrames(out, first, first + frames, [&](uint32_t i, int32_t& left, int32_t& right) {
        RotateFrame(MonoAt(in, i), chain.gainL, chain.gainR, TruncateToInt32, left, right);
        AdvanceRotation(chain);
      });
      return;
    }
    ForEachWindowRange(result, [&](uint32_t from, uint32_t last) {
      const auto run =
          std::upper_bound(runs.begin(), runs.end(), from,
                           [](uint32_t frame, const GainRun& r) { return frame < r.first; });
      MixRuns(in, out, std::span(run - 1, runs.end()), from, last, plan.Blockable());
    });
  });
  if (context.stream != nullptr) {
    auto kept = std::make_unique<RotationStream>();
    kept->chain = chain;
    kept->next = first + frames;
    *context.stream = std::move(kept);
  }
  return true;
}

const EffectDescriptor kImageRotateEffect = {
    .cliName = "image-rotate",
    .name = {"音像回転", "Rotation"},
    .summary = {"音像を聞く人の周りで一定の速さで回します。",
                "Turns the image round the listener at a steady speed."},
    .parameters = kImageRotateParameters.parameters,
    .traits = {.canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kImageRotateParameters, RenderImageRotate>};
