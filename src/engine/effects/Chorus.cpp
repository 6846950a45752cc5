// Chorus render step and descriptor.
// The source at the input level plus two voices of the mono mix, read the delay behind and
// swaying sin(10 i / rate) × strength frames either way, in opposite directions: left = dry +
// voice A × level / 200 − voice B × level / 200 × depth / 400, and the right the other way round.
// The plain algorithm: Chorus() in tests/engine/reference/ReferenceEffects.cpp.
#include "effects/Chorus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

#include "audio/Truncate.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"
#include "render/SampleMix.h"
#include "render/VectorKernel.h"

namespace {

// Linear interpolation between frames floor(p) and floor(p) + 1, where frames outside the
// wave read 0, so that before the start a voice fades in from silence.
template <class Source>
ORBELLE_INLINE int32_t VoiceSample(const Source& source, double position, int channel) {
  if (position >= 0.0) return SampleAt(source, position, channel);
  if (position <= -1.0) return 0;
  return TruncateToInt32(source.Get(0, channel) * (position + 1.0));
}

// One frame from its own samples and the samples each voice reads on both channels. Truncate
// must equal TruncateToInt32 on the values that arise here: far inside 32 bits while the gains
// are Bounded().
struct ChorusMix {
  double a, v, c;

  bool Bounded() const {
    for (double gain : {a, v, c}) {
      if (!(gain >= -2 && gain <= 2)) return false;
    }
    return true;
  }

  // A voice as one signal at the input level; a mono source's voice is its one channel.
  template <bool kStereo, class Truncate>
  ORBELLE_INLINE int32_t Voice(int32_t left, int32_t right, Truncate truncate) const {
    if constexpr (!kStereo) return truncate(left * a);
    return truncate(MonoMix(left, right) * a);
  }

  template <class Truncate>
  ORBELLE_INLINE void Frame(int32_t left, int32_t right, int32_t voiceA, int32_t voiceB,
                            Truncate truncate, int32_t& outL, int32_t& outR) const {
    outL = truncate(left * a) + truncate(voiceA * v) - truncate(voiceB * v * c);
    outR = truncate(right * a) + truncate(voiceB * v) - truncate(voiceA * v * c);
  }
};

// What a block of frames inside the source reads: each frame's own samples and, for each voice,
// the two frames it interpolates between and the fraction.
struct VoiceReads {
  int32_t dry[2][kBlockFrames];
  int32_t from[2][2][kBlockFrames];  // voice, channel
  int32_t to[2][2][kBlockFrames];
  double fraction[2][kBlockFrames];
};

// Whether a run of kFrames frames of the source reads as whole words.
template <class Source, uint32_t kFrames>
constexpr bool ReadsAsWords() {
  if constexpr (requires { typename Source::Codec; }) {
    return kSlotsReadAsWords<typename Source::Codec, kFrames * Source::kChannels>;
  }
  return false;
}

// Both channels of frames frame and frame + 1, both inside the source, into the voice's slots of
// frame k; the two frames are read as one run where that reads whole words.
template <class Source>
ORBELLE_INLINE void ReadVoicePair(const Source& in, uint32_t frame, VoiceReads& reads, int n,
                                  uint32_t k) {
  if constexpr (ReadsAsWords<Source, 2>()) {
    constexpr int kChannels = Source::kChannels;
    int32_t slots[2 * kChannels];
    ReadSlots<typename Source::Codec, 2 * kChannels>(in.FramesAt(frame, 2), slots);
    for (int ch = 0; ch < 2; ++ch) {
      // A mono source answers its one channel for both.
      reads.from[n][ch][k] = slots[kChannels == 1 ? 0 : ch];
      reads.to[n][ch][k] = slots[kChannels + (kChannels == 1 ? 0 : ch)];
    }
  } else {
    for (int ch = 0; ch < 2; ++ch) {
      reads.from[n][ch][k] = in.At(frame, ch + 1);
      reads.to[n][ch][k] = in.At(frame + 1, ch + 1);
    }
  }
}

// The block's own samples, from start on, all inside the source; read as one run where that
// reads whole words.
template <class Source>
ORBELLE_INLINE void ReadDry(const Source& in, uint32_t start, VoiceReads& reads) {
  if constexpr (ReadsAsWords<Source, kBlockFrames>()) {
    const SampleBlock<LayoutFrames<typename Source::Codec, Source::kChannels>, kBlockFrames> dry(
        in.FramesAt(start, kBlockFrames));
    for (uint32_t k = 0; k < kBlockFrames; ++k) {
      for (int ch = 0; ch < 2; ++ch) reads.dry[ch][k] = dry.Sample(k, ch + 1);
    }
  } else {
    for (uint32_t k = 0; k < kBlockFrames; ++k) {
      for (int ch = 0; ch < 2; ++ch) reads.dry[ch][k] = in.At(start + k, ch + 1);
    }
  }
}

// Each voice's frame and fraction in a block whose positions all lie in [0, 2^31), where the
// plain conversion equals TruncateToInt32. first is the block's first frame less the delay;
// every base, first + k, is a whole number far below 2^53, so the sum of doubles is exact.
ORBELLE_KERNEL(void, VoicePositions,
               (const double* __restrict sway, int64_t first,
                int32_t (&__restrict frames)[2][kBlockFrames], VoiceReads& __restrict reads),
               (sway, first, frames, reads)) {
  const auto base0 = static_cast<double>(first);
  for (uint32_t k = 0; k < kBlockFrames; ++k) {
    const double base = base0 + static_cast<int32_t>(k);
    const double positions[2] = {base + sway[k], base - sway[k]};
    for (int n = 0; n < 2; ++n) {
      frames[n][k] = static_cast<int32_t>(positions[n]);
      reads.fraction[n][k] = positions[n] - frames[n][k];
    }
  }
}

// The rest of each frame's arithmetic over a block whose voices read inside the source.
template <bool kStereo>
ORBELLE_INLINE void MixVoicesOf(const VoiceReads& __restrict reads, const ChorusMix& mix,
                                int32_t* __restrict left, int32_t* __restrict right) {
  const auto truncate = [](double value) { return static_cast<int32_t>(value); };
  for (uint32_t k = 0; k < kBlockFrames; ++k) {
    const auto sampleAt = [&](int n, int ch) {
      const int32_t s0 = reads.from[n][ch][k];
      return s0 + truncate((reads.to[n][ch][k] - s0) * reads.fraction[n][k]);
    };
    const auto voiceOf = [&](int n) {
      return mix.Voice<kStereo>(sampleAt(n, 0), sampleAt(n, 1), truncate);
    };
    mix.Frame(reads.dry[0][k], reads.dry[1][k], voiceOf(0), voiceOf(1), truncate, left[k],
              right[k]);
  }
}

// A mono source's reads of channel 2 are those of channel 1.
ORBELLE_KERNEL(void, MixVoices,
               (const VoiceReads& __restrict reads, const ChorusMix& shared, bool stereo,
                int32_t* __restrict left, int32_t* __restrict right),
               (reads, shared, stereo, left, right)) {
  const ChorusMix mix = shared;
  if (stereo) {
    MixVoicesOf<true>(reads, mix, left, right);
  } else {
    MixVoicesOf<false>(reads, mix, left, right);
  }
}

}  // namespace

bool RenderChorus(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                  const ChorusParams& p, Reporter& reporter) {
  if (!RequireMonoOrStereo(source, reporter)) return false;
  const ChorusMix mix = {p.inputLevel / 100.0, p.level / 200.0, p.depth / 400.0};
  const int s = p.strength;
  const uint32_t rate = result.SampleRate();
  const uint32_t delay = static_cast<uint32_t>(p.delay) * rate / 1000;
  const double w = 10.0 / rate;
  WithFrameAccess(source, result, wraps, [&](auto in, auto out) {
    const auto voice = [&](double position) {
      const int32_t left = VoiceSample(in, position, 1);
      if (!in.Stereo()) return mix.Voice<false>(left, left, TruncateToInt32);
      return mix.Voice<true>(left, VoiceSample(in, position, 2), TruncateToInt32);
    };
    const auto plain = [&](uint32_t first, uint32_t last) {
      PutFrames(out, first, last, [&](uint32_t i, int32_t& left, int32_t& right) {
        const double m = std::sin(i * w) * s;
        const double base = static_cast<double>(static_cast<int64_t>(i) - delay);
        mix.Frame(in.Get(i, 1), in.Get(i, 2), voice(base + m), voice(base - m), TruncateToInt32,
                  left, right);
      });
    };
    const bool packed = !std::is_same_v<decltype(in), WaveSource>;
    // Frames whose own samples and both voices' frames lie inside the source: the voices
    // sway at most |s| frames either way of i - delay.
    const int64_t sway = std::abs(int64_t{s});
    const int64_t low = int64_t{delay} + sway;
    const int64_t high = std::min<int64_t>(in.Frames(), int64_t{in.Frames()} + delay - sway - 1);
    const bool blocked = packed && mix.Bounded() && low < high && in.Frames() <= INT32_MAX;
    ForEachWindowRange(result, [&](uint32_t first, uint32_t last) {
      if (!blocked) return plain(first, last);
      VoiceReads reads;
      int32_t left[kBlockFrames];
      int32_t right[kBlockFrames];
      const auto block = [&](uint32_t start) {
        // The calls alone first, so that the loop after them keeps its values in registers.
        double sway[kBlockFrames];
        for (uint32_t k = 0; k < kBlockFrames; ++k) sway[k] = std::sin((start + k) * w) * s;
        int32_t frames[2][kBlockFrames];
        VoicePositions(sway, int64_t{start} - delay, frames, reads);
        ReadDry(in, start, reads);
        for (uint32_t k = 0; k < kBlockFrames; ++k) {
          for (int n = 0; n < 2; ++n) ReadVoicePair(in, frames[n][k], reads, n, k);
        }
        MixVoices(reads, mix, in.Stereo(), left, right);
        PutFrames(out, start, start + kBlockFrames, [&](uint32_t i, int32_t& l, int32_t& r) {
          l = left[i - start];
          r = right[i - start];
        });
      };
      ForEachBlock(first, last, static_cast<uint32_t>(std::min<int64_t>(low, UINT32_MAX)),
                   static_cast<uint32_t>(std::max<int64_t>(high, 0)), plain, block);
    });
  });
  return true;
}

namespace {

RenderReach ChorusReach(const ChorusParams& p, uint32_t sampleRate, uint32_t sourceFrames) {
  // The voices sway up to the strength either way of the delay, and interpolate toward the
  // next frame.
  const uint32_t delay = static_cast<uint32_t>(p.delay) * sampleRate / 1000;
  const auto sway = static_cast<uint32_t>(std::abs(p.strength));
  return {.before = delay + sway + 1, .after = sway + 1, .resultFrames = sourceFrames};
}

}  // namespace

const EffectDescriptor kChorusEffect = {
    .cliName = "chorus",
    .name = {"コーラス", "Chorus"},
    .summary = {"遅れが揺れる二つの音を加え、合唱のような厚みを出します。",
                "Adds two copies whose delay sways: a fuller, choir-like sound."},
    .parameters = kChorusParameters.parameters,
    .traits = {.canWrap = true, .hasBlockKernel = true},
    .render = RenderWith<kChorusParameters, RenderChorus>,
    .reach = ReachWith<kChorusParameters, ChorusReach>};
