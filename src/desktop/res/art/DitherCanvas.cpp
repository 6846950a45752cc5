// Ordered dithering over an 8×8 Bayer matrix.
#include "res/art/DitherCanvas.h"

#include <algorithm>
#include <cmath>

#include "res/art/ArtPalette.h"

namespace {

// Turns coverage and shade values into palette indices by comparing each with a threshold fixed by
// the pixel's position. The matrix holds 0 to 63 once each and repeats every eight pixels. Writes
// outside the image are ignored, so callers may paint across its edges.
constexpr unsigned char kBayer8[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
    {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
    {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21},
};

}  // namespace

DitherCanvas::DitherCanvas(int width, int height) : image_(width, height, QImage::Format_Indexed8) {
  image_.setColorTable(ArtPalette());
  image_.fill(0);
}

double DitherCanvas::Threshold(int x, int y, int phase) {
  const int row = (y + phase * 3) & 7;
  const int column = (x + phase * 5) & 7;
  // The half step keeps the result between 0.5/64 and 63.5/64, so a coverage of 0 never paints and
  // 1 always does.
  return (kBayer8[row][column] + 0.5) / 64.0;
}

void DitherCanvas::Cover(int x, int y, unsigned char over, double coverage) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) return;
  if (coverage > Threshold(x, y)) image_.setPixel(x, y, over);
}

void DitherCanvas::Shade(int x, int y, std::span<const unsigned char> ramp, double position,
                         int phase) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height() || ramp.empty()) return;
  // Position 0.5 on a four-entry ramp gives 1.5: entry 1, raised to entry 2 at the half of the
  // pixels whose threshold is below 0.5.
  const double scaled = std::clamp(position, 0.0, 1.0) * static_cast<double>(ramp.size() - 1);
  const double lower = std::floor(scaled);
  const std::size_t index = static_cast<std::size_t>(lower);
  // At position 1 the index is already the last entry, and the size test keeps the step up from
  // reading past the ramp.
  const bool up = index + 1 < ramp.size() && scaled - lower > Threshold(x, y, phase);
  image_.setPixel(x, y, ramp[up ? index + 1 : index]);
}
