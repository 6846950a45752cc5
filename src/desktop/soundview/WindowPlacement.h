// Where a window goes beside another so that all of it, frame included, lies on the screen.
#pragma once

#include <QRect>
#include <QSize>

// The frame rectangle of a window of frame size beside owner's frame inside available: right
// of it where there is room, else left of it, else below it, else over owner's side that has
// the more room. A frame larger than available is made to fit.
QRect PlaceBeside(const QRect& owner, const QSize& frame, const QRect& available, int gap);

// frame moved, and shrunk where it must be, to lie inside available.
QRect KeepInside(const QRect& frame, const QRect& available);
