// Zooming and scrolling the sound view's shared time scale, kept inside the waves.
#include "soundview/TimeScale.h"

#include <algorithm>
#include <cmath>

// Keeps a window of frames inside a total. Zooming, scrolling, centring and fitting work out a
// wanted start and width and hand them to Set, which clamps both and emits Changed only when one
// of them differs. SetTotal stores the total before calling Set, because Set clamps against it.
TimeScale::TimeScale(QObject* parent) : QObject(parent) {}

void TimeScale::SetTotal(uint64_t frames) {
  if (frames == m_total) return;
  m_total = frames;
  Set(0, frames);
}

void TimeScale::Set(uint64_t first, uint64_t shown) {
  // A total of 5 lowers the minimum to 5, since std::clamp needs a low bound no greater than the
  // high one.
  const uint64_t fewest = std::min(m_total, kFewestFrames);
  shown = std::clamp(shown, fewest, m_total);
  first = std::min(first, m_total - shown);
  if (first == m_first && shown == m_shown) return;
  m_first = first;
  m_shown = shown;
  emit Changed();
}

void TimeScale::Zoom(double factor, double share) {
  share = std::clamp(share, 0.0, 1.0);
  ZoomAround(factor, m_first + static_cast<uint64_t>(std::llround(share * m_shown)), share);
}

void TimeScale::ZoomAround(double factor, uint64_t frame, double share) {
  if (m_total == 0) return;
  const double wanted = std::max(1.0, std::round(static_cast<double>(m_shown) * factor));
  const uint64_t shown = std::clamp(static_cast<uint64_t>(std::min(wanted, 1e18)),
                                    std::min(m_total, kFewestFrames), m_total);
  // Uses the clamped width, so that the frame keeps its share even where the zoom stops at a
  // limit.
  const double before = std::clamp(share, 0.0, 1.0) * static_cast<double>(shown);
  const auto offset = static_cast<uint64_t>(std::llround(before));
  Set(frame > offset ? frame - offset : 0, shown);
}

void TimeScale::Fit() { Set(0, m_total); }

void TimeScale::ScrollTo(int64_t first) {
  Set(static_cast<uint64_t>(std::max<int64_t>(0, first)), m_shown);
}

void TimeScale::CenterOn(uint64_t frame, uint64_t frames) {
  const uint64_t shown = std::min(m_shown, std::max(frames, kFewestFrames));
  Set(frame > shown / 2 ? frame - shown / 2 : 0, shown);
}
