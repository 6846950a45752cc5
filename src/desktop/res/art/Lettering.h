// Lettering as a coverage mask: text outlines fitted into a box, slanted for italics and
// antialiased, so that the drawings can dither their letters into the palette.
#pragma once

#include <QImage>
#include <QRectF>
#include <QString>

class LetteringMask {
 public:
  // `text` in a bold sans face, scaled to fill `box` (keeping its proportions, centred) on a
  // canvas of `width` × `height`; `slant` shears it rightwards by that much per unit of height.
  LetteringMask(int width, int height, const QString& text, const QRectF& box, double slant);

  // Coverage of pixel (x, y) from 0 (none) to 1 (inside); 0 outside the canvas.
  double At(int x, int y) const;

  // The largest coverage within `radius` pixels of (x, y): the letters grown by an outline.
  double Grown(int x, int y, int radius) const;

  // The rows that the letters cover, for gradients across their height.
  double Top() const { return top_; }
  double Bottom() const { return bottom_; }

 private:
  QImage alpha_;
  double top_ = 0;
  double bottom_ = 0;
};
