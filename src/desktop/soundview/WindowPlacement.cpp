// Choosing the side of the owner a window opens on, and keeping it on the screen.
#include "soundview/WindowPlacement.h"

#include <algorithm>

// Computes window rectangles in two steps: PlaceBeside picks a spot beside the owner, then
// KeepInside slides it into the available area. Both cut the size down first, because std::clamp
// needs a lower bound that is not above the upper one.
QRect KeepInside(const QRect& frame, const QRect& available) {
  const QSize size = frame.size().boundedTo(available.size());
  // QRect::right() is left + width - 1, hence the + 1: with 0 to 1919 available, a frame 800 wide
  // starts at 1120 at most.
  const int x = std::clamp(frame.left(), available.left(), available.right() - size.width() + 1);
  const int y = std::clamp(frame.top(), available.top(), available.bottom() - size.height() + 1);
  return QRect(QPoint(x, y), size);
}

QRect PlaceBeside(const QRect& owner, const QSize& frame, const QRect& available, int gap) {
  const QSize size = frame.boundedTo(available.size());
  const int right = owner.right() + 1 + gap;
  const int left = owner.left() - gap - size.width();
  const int below = owner.bottom() + 1 + gap;
  QPoint at(owner.left(), owner.top());
  if (right + size.width() - 1 <= available.right()) {
    at.setX(right);
  } else if (left >= available.left()) {
    at.setX(left);
  } else if (below + size.height() - 1 <= available.bottom()) {
    at.setY(below);
  } else {
    const bool moreOnTheRight =
        available.right() - owner.right() >= owner.left() - available.left();
    at.setX(moreOnTheRight ? available.right() - size.width() + 1 : available.left());
  }
  // The branches set one coordinate and leave the other at the owner's, so a tall frame beside a
  // low owner still has to move up here.
  return KeepInside(QRect(at, size), available);
}
