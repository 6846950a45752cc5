// An 8-bit indexed image in the art palette, painted pixel by pixel with ordered dithering:
// every shade between two palette entries becomes a fixed pattern of the two.
#pragma once

#include <QImage>
#include <span>

class DitherCanvas {
 public:
  DitherCanvas(int width, int height);

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }

  // Bayer threshold of pixel (x, y), in (0, 1); `phase` picks a shifted copy of the matrix so
  // that two dithered choices at one pixel do not follow the same pattern.
  static double Threshold(int x, int y, int phase = 0);

  // Sets (x, y) to `over` where `coverage` beats the pixel's threshold; leaves it otherwise.
  void Cover(int x, int y, unsigned char over, double coverage);

  // Sets (x, y) to the shade at `position` (0 to 1) along `ramp`, dithered between the two
  // neighbouring entries.
  void Shade(int x, int y, std::span<const unsigned char> ramp, double position, int phase = 0);

  const QImage& Image() const { return image_; }

 private:
  QImage image_;
};
