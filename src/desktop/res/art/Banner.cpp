// The main menu's banners: a dithered blue and violet marbled texture under slanted cyan
// lettering with a dark outline and drop shadow.
#include <cmath>

#include "res/art/ArtPalette.h"
#include "res/art/Artwork.h"
#include "res/art/DitherCanvas.h"
#include "res/art/Lettering.h"

namespace {

// Draws a banner in two passes over one indexed canvas: the texture sets every pixel, then the
// lettering goes over it. Shadow, outline and face all sample one mask built from the text, so
// their shapes agree. An unknown number has no text and yields a null image before anything is
// drawn.
constexpr int kWidth = 320;
constexpr int kHeight = 40;

const char* BannerText(int resourceId) {
  switch (resourceId) {
    case 129:
      return "FOR STEREO";
    case 130:
      return "FOR MONORAL";
    case 131:
      return "FOR MONO & ST";
    default:
      return nullptr;
  }
}

// Veins of violet drifting through blue, brighter towards the top edge.
void PaintTexture(DitherCanvas& canvas) {
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const double vein = std::sin(x * 0.031 + 2.1 * std::sin(y * 0.085 + x * 0.011));
      const double violet = 0.5 + 0.45 * vein;
      const double ripple = std::sin((x + 2.5 * y) * 0.055 + 1.7 * std::sin(x * 0.019));
      // Light runs from 0.20 to 0.94 at most. Less the 0.2 taken off below, the position stays
      // between 0 and 0.74, so the lightest entry of a ramp shows only as part of a dither.
      const double light = 0.36 + 0.16 * ripple + 0.2 * vein * vein + 0.22 * (1.0 - y / 39.0);
      const bool useViolet = violet > DitherCanvas::Threshold(x, y, 1);
      canvas.Shade(x, y, useViolet ? VioletRamp() : BlueRamp(), light - 0.2, 2);
    }
  }
}

void PaintLettering(DitherCanvas& canvas, const LetteringMask& mask) {
  const double height = mask.Bottom() - mask.Top();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // Later calls overwrite earlier ones, so the order must stay shadow, outline, face. Sampling
      // at x - 2, y - 2 moves the shadow two pixels right and down.
      canvas.Cover(x, y, kShadow, mask.Grown(x - 2, y - 2, 1));
      canvas.Cover(x, y, kBlue0, mask.Grown(x, y, 1));
      if (mask.At(x, y) > DitherCanvas::Threshold(x, y)) {
        const double down = (y + 0.5 - mask.Top()) / height;
        // The position falls from 1.05, clamped to the lightest entry, at the top of the letters
        // to 0.25 at their foot.
        canvas.Shade(x, y, CyanRamp(), 1.05 - 0.8 * down, 3);
      }
    }
  }
}

}  // namespace

QImage BannerImage(int resourceId) {
  const char* text = BannerText(resourceId);
  if (text == nullptr) return {};
  DitherCanvas canvas(kWidth, kHeight);
  PaintTexture(canvas);
  const LetteringMask mask(kWidth, kHeight, text, QRectF(10, 6, 298, 27), 0.28);
  PaintLettering(canvas, mask);
  return canvas.Image();
}

QPixmap BannerBitmap(int resourceId) {
  const QImage image = BannerImage(resourceId);
  return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}
