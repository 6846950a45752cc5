// The frame walk, the echo input windows it keeps and the kernels it hands whole tiles: the
// bytes equal a pass per tap's, since no frame reads another frame of the result.
#include "echo/FrameWalk.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "audio/WaveBuffer.h"
#include "echo/BlockKernels.h"
#include "echo/EchoInput.h"
#include "echo/GroupKernel.h"
#include "echo/TapKernels.h"
#include "echo/Tile.h"
#include "render/FrameAccess.h"
#include "render/PackedBlock.h"
#include "render/RenderThreads.h"

namespace {

// Packed and wide integer results store without touching memory, so their kernels run over
// whole tiles; any other result stores into its frames and must keep to the tile's own.
template <class Result>
uint32_t AddTapWraps(Result& result, bool inRange, int32_t* left, int32_t* right,
                     const int32_t* inPhase, const int32_t* back, const TapPlan& tap,
                     uint32_t first, uint32_t count) {
  if constexpr (constexpr std::optional<SumRule> rule = SumRuleOf<Result>()) {
    if constexpr (*rule != SumRule::kLimited) {
      if (inRange) return AddTapToWholeTile(*rule, left, right, inPhase, back, tap, count);
    }
  }
  auto store = [&](uint32_t frame, int channel, int32_t sum) {
    return result.Stored(frame, channel, sum);
  };
  constexpr int kScale = Result::kScaleBits;
  if (inRange)
    return AddTapTerms<true, kScale>(left, right, inPhase, back, tap, first, count, count, store);
  return AddTapTerms<false, kScale>(left, right, inPhase, back, tap, first, count, count, store);
}

// Adds one tap to a tile's sums and counts the sums that wrapped in the tile's frames, which lie
// in one block of the wrap record.
template <class Result>
void AddTapTo(Result& result, bool inRange, int32_t* left, int32_t* right, const int32_t* inPhase,
              const int32_t* back, const TapPlan& tap, uint32_t first, uint32_t count) {
  result.AddWraps(first,
                  AddTapWraps(result, inRange, left, right, inPhase, back, tap, first, count));
}

// Adds every tap to a whole tile at once; input is the echo input at the tile's first frame
// minus the farthest delay.
template <class Result>
void AddGroupedTaps(Result& result, int32_t* left, int32_t* right, const double* input,
                    const std::vector<GroupTap>& taps, uint32_t first, uint32_t count) {
  if constexpr (constexpr std::optional<SumRule> rule = SumRuleOf<Result>()) {
    result.AddWraps(first,
                    AddTapsTogether(*rule, left, right, input, taps.data(), taps.size(), count));
  }
}

// The widest window of echo input a thread keeps; past it each tap fills its own.
constexpr int64_t kMaxWindowSpread = 1 << 20;
constexpr uint32_t kMinSegment = 1 << 16;

// Writes a tile's sums, already as stored, into its first count frames.
template <class Result>
void PutSums(Result& result, uint32_t tile, uint32_t count, const int32_t* left,
             const int32_t* right) {
  uint32_t j = 0;
  if constexpr (constexpr std::optional<PackedLayout> layout = ResultLayoutOf<Result>()) {
    for (; j + kBlockFrames <= count; j += kBlockFrames) {
      PutBlock(result.FramesAt(tile + j, kBlockFrames), *layout, left + j, right + j);
    }
  }
  for (; j < count; ++j) result.Put(tile + j, left[j], right[j]);
}

// The running sums of a tile before the first tap: the dry values (or what the result holds)
// as stored, or as they are where the tile holds a float result's sums (held), and 0 past the
// tile's `count` frames.
template <class Source, class Result>
void StartSums(const Walk& walk, const Source& source, Result& result, bool held, uint32_t tile,
               uint32_t count, int32_t* left, int32_t* right) {
  const uint32_t sourceFrames = source.Frames();
  const uint32_t inSource = sourceFrames > tile ? std::min(count, sourceFrames - tile) : 0;
  const bool inRange = std::fabs(walk.a) <= LargestPlainInputGain(source.FullScale());
  uint32_t wrapped = 0;
  uint32_t j = 0;
  if constexpr (constexpr std::optional<PackedLayout> layout = BlockLayoutOf<Source, Result>()) {
    // A float result's dry values go to the tile as they are only where it holds them.
    if (walk.withDry && inRange && (held || !Result::kStoredWrites)) {
      for (; j + kBlockFrames <= inSource; j += kBlockFrames) {
        wrapped +=
            DryBlock(source.FramesAt(tile + j, kBlockFrames), *layout, walk.a, left + j, right + j);
      }
    }
  }
  for (; j < count; ++j) {
    const uint32_t frame = tile + j;
    int32_t dryL = 0;
    int32_t dryR = 0;
    if (!walk.withDry) {
      dryL = result.Get(frame, 1);
      dryR = result.Get(frame, 2);
    } else if (j < inSource) {
      const int32_t sourceL = source.At(frame, 1);
      const int32_t sourceR = source.Stereo() ? source.At(frame, 2) : sourceL;
      dryL = inRange ? Product<true>(sourceL, walk.a) : Product<false>(sourceL, walk.a);
      dryR = inRange ? Product<true>(sourceR, walk.a) : Product<false>(sourceR, walk.a);
    }
    wrapped += WrapsOnScale<Result::kScaleBits>(dryL) + WrapsOnScale<Result::kScaleBits>(dryR);
    left[j] = held ? dryL : result.Stored(frame, 1, dryL);
    right[j] = held ? dryR : result.Stored(frame, 2, dryR);
  }
  result.AddWraps(tile, wrapped);
  std::fill(left + count, left + kTile, 0);
  std::fill(right + count, right + kTile, 0);
}

// With kept, the walk of a range of one segment takes its echo input window from the window
// before.
template <class Source, class Result>
void WalkFrames(const Walk& walk, const Source& source, Result& result, uint32_t first,
                uint32_t last, KeptEchoInput* kept) {
  const bool windowed = walk.spread <= kMaxWindowSpread;
  const uint32_t segment =
      windowed ? std::max<uint32_t>(kMinSegment, static_cast<uint32_t>(walk.spread)) : kTile;
  // A short range needs no more than its own frames' window.
  const uint32_t longest = std::min(segment, last - first);
  const size_t windowFrames = windowed && !walk.taps.empty() ? longest + walk.spread + kTile : 0;
  if (last - first > segment || windowFrames == 0) kept = nullptr;
  // A result the kernels know adds all taps of a tile at once, reading the echo input as
  // doubles, and is written once the tile's last tap is added.
  const bool grouped = SumRuleOf<Result>() && windowed && walk.inRange;
  const bool held = grouped && Result::kStoredWrites;
  std::vector<int32_t> window(grouped || kept != nullptr ? 0 : windowFrames);
  // Every segment fills its window whole, so it starts without a fill of its own.
  const auto exactWindow =
      std::make_unique_for_overwrite<double[]>(grouped && kept == nullptr ? windowFrames : 0);
  int32_t* plainInput = window.data();
  double* exactInput = exactWindow.get();
  std::vector<int32_t> inPhase(windowed ? 0 : kTile);
  std::vector<int32_t> back(windowed ? 0 : kTile);
  int32_t left[kTile];
  int32_t right[kTile];
  const int64_t farthest = walk.nearest + walk.spread;
  std::vector<GroupTap> groupTaps;
  if (grouped) {
    for (const TapPlan& tap : walk.taps) {
      groupTaps.push_back(
          {tap, farthest - tap.inPhaseDelay, farthest - tap.backDelay, ShapeOf(tap)});
    }
  }
  for (uint32_t from = first; from < last;) {
    const uint32_t to = from + std::min(segment, last - from);
    // Past the frames that [from, to) reads, a window of the source may hold nothing.
    const auto end = static_cast<uint32_t>(std::clamp<int64_t>(to - walk.nearest, 0, UINT32_MAX));
    // window[j] is the echo input at frame from − farthest + j.
    const auto windowStart = static_cast<uint32_t>(from - farthest);
    if (kept != nullptr) {
      const int64_t keptStart = int64_t{from} - farthest;
      if (grouped) {
        exactInput = kept->Window<Source, double>(source, walk.a, keptStart,
                                                  static_cast<uint32_t>(windowFrames), end);
      } else {
        plainInput = kept->Window<Source, int32_t>(source, walk.a, keptStart,
                                                   static_cast<uint32_t>(windowFrames), end);
      }
    } else if (grouped) {
      FillEchoInput(source, walk.a, windowStart, static_cast<uint32_t>(windowFrames), exactInput,
                    end);
    } else if (windowFrames != 0) {
      FillEchoInput(source, walk.a, windowStart, static_cast<uint32_t>(windowFrames), plainInput,
                    end);
    }
    // Tiles end at multiples of kTile, so that each lies in one block of the wrap record.
    for (uint32_t tile = from, count = 0; tile < to; tile += count) {
      count = static_cast<uint32_t>(std::min<uint64_t>(to, (uint64_t{tile} / kTile + 1) * kTile) -
                                    tile);
      StartSums(walk, source, result, held, tile, count, left, right);
      if (grouped) {
        AddGroupedTaps(result, left, right, exactInput + (tile - from), groupTaps, tile, count);
      }
      for (const TapPlan& tap : grouped ? std::span<const TapPlan>() : std::span(walk.taps)) {
        const int32_t* x1;
        const int32_t* x2;
        if (windowed) {
          x1 = plainInput + (tile - from) + (farthest - tap.inPhaseDelay);
          x2 = plainInput + (tile - from) + (farthest - tap.backDelay);
        } else {
          FillEchoInput(source, walk.a, static_cast<uint32_t>(tile - tap.inPhaseDelay), kTile,
                        inPhase.data(), end);
          FillEchoInput(source, walk.a, static_cast<uint32_t>(tile - tap.backDelay), kTile,
                        back.data(), end);
          x1 = inPhase.data();
          x2 = back.data();
        }
        AddTapTo(result, walk.inRange, left, right, x1, x2, tap, tile, count);
      }
      if (!Result::kStoredWrites || held) PutSums(result, tile, count, left, right);
    }
    from = to;
  }
}

}  // namespace

Walk PlanWalk(std::span<const TapPlan> taps, const CWaveBuffer& source, const CWaveBuffer& result,
              int inputLevel, bool withDry) {
  // A silent tap before another reads and keeps what it reads, which the next one reads again;
  // only as the last of a float result's does it change what is stored.
  const bool keepsLastSilent = result.Kind() == SampleKind::kFloat;
  Walk walk{{}, inputLevel / 100.0, withDry, true, 0, 0};
  double largestGain = 0;
  for (size_t k = 0; k < taps.size(); ++k) {
    const TapPlan& plan = taps[k];
    if (IsSilent(plan) && !(keepsLastSilent && k + 1 == taps.size())) continue;
    walk.taps.push_back(plan);
    largestGain = std::max(
        {largestGain, std::fabs(plan.gainL), std::fabs(plan.gainR), std::fabs(plan.gainS)});
  }
  // Echo inputs stay within full scale × |a|: products below 2^29 keep every sum inside 32 bits.
  walk.inRange = source.FullScale() * std::fabs(walk.a) * largestGain < 536870912.0;
  if (!walk.taps.empty()) {
    int64_t farthest = walk.taps[0].backDelay;
    walk.nearest = walk.taps[0].inPhaseDelay;
    for (const TapPlan& tap : walk.taps) {
      walk.nearest = std::min({walk.nearest, tap.inPhaseDelay, tap.backDelay});
      farthest = std::max({farthest, tap.inPhaseDelay, tap.backDelay});
    }
    walk.spread = farthest - walk.nearest;
  }
  return walk;
}

void RunWalk(const Walk& walk, const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
             uint32_t first, uint32_t last, std::unique_ptr<StreamState>* stream) {
  // A range the calling thread renders alone reads on from the echo input the one before read.
  KeptEchoInput* kept = nullptr;
  if (stream != nullptr && last - first < 2 * kRenderRangeFrames) {
    kept = dynamic_cast<KeptEchoInput*>(stream->get());
    if (kept == nullptr) {
      *stream = std::make_unique<KeptEchoInput>();
      kept = static_cast<KeptEchoInput*>(stream->get());
    }
  }
  WithFrameAccess(source, result, wraps, [&](auto in, auto out) {
    ForEachFrameRange(last - first, kRenderRangeFrames, [&](uint32_t from, uint32_t to) {
      auto writer = out;
      WalkFrames(walk, in, writer, first + from, first + to, kept);
    });
  });
}
