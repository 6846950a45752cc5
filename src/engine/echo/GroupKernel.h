// Several taps added to a tile at once, the sums of a group of frames kept in vector registers
// from the first tap to the last instead of stored after each.
#pragma once

#include <cstddef>
#include <cstdint>

#include "echo/TapPlan.h"
#include "echo/Tile.h"

// Which products a tap needs: one side and the back copy (a hard pan), both sides from one
// product (a centred tap in front), all three, or none (a silent tap, which a float result
// keeps as the last: its sum is then stored limited).
enum class TapShape : uint8_t { kLeftAndBack, kRightAndBack, kBothSame, kAll, kNone };

// A tap as the group kernel reads it: where in the tile's echo input its two copies start.
struct GroupTap {
  TapPlan plan;
  int64_t inPhaseAt;
  int64_t backAt;
  TapShape shape;
};

inline TapShape ShapeOf(const TapPlan& plan) {
  if (IsSilent(plan)) return TapShape::kNone;
  if (plan.gainR == 0.0) return TapShape::kLeftAndBack;
  if (plan.gainL == 0.0) return TapShape::kRightAndBack;
  if (plan.gainL == plan.gainR && plan.gainS == 0.0) return TapShape::kBothSame;
  return TapShape::kAll;
}

// The sums of a tile the group kernel adds to: its first `counted` rounded up to whole groups
// of every kernel set; the rest stay as they are.
inline constexpr uint32_t kTileSumsStep = 16;
constexpr uint32_t TileSumsAdded(uint32_t counted) {
  return (counted + kTileSumsStep - 1) / kTileSumsStep * kTileSumsStep;
}

// Adds every tap to the first TileSumsAdded(counted) sums of a tile of a result of rule, where
// the products fit 32 bits; input is the echo input at the tile's first frame minus the
// farthest delay, and the first `counted` sums are the result's own frames. Answers how many
// of those wrapped.
uint32_t AddTapsTogether(SumRule rule, int32_t* left, int32_t* right, const double* input,
                         const GroupTap* taps, size_t count, uint32_t counted);
