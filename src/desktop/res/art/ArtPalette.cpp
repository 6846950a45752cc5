// The palette entries: three ramps of four (blue, violet, cyan) and four single colours.
#include "res/art/ArtPalette.h"

namespace {

// Defines the art colours as RGB values and groups the first twelve into ramps of palette indices.
// The order of the list must match ArtColour, because a pixel stores the enumerator: kViolet1 is
// 5, so it shows qRgb(80, 16, 136). The ramps are static arrays, so the returned spans stay valid.
constexpr unsigned char kBlueRamp[] = {kBlue0, kBlue1, kBlue2, kBlue3};
constexpr unsigned char kVioletRamp[] = {kViolet0, kViolet1, kViolet2, kViolet3};
constexpr unsigned char kCyanRamp[] = {kCyan0, kCyan1, kCyan2, kCyan3};

}  // namespace

QList<QRgb> ArtPalette() {
  return {
      qRgb(0, 0, 48),      qRgb(0, 16, 112),  qRgb(16, 48, 176),  qRgb(48, 96, 232),
      qRgb(32, 0, 64),     qRgb(80, 16, 136), qRgb(128, 48, 192), qRgb(176, 112, 232),
      qRgb(0, 96, 144),    qRgb(0, 176, 216), qRgb(0, 255, 255),  qRgb(192, 255, 255),
      qRgb(255, 255, 255), qRgb(0, 0, 16),    qRgb(0, 128, 255),  qRgb(112, 184, 255),
  };
}

std::span<const unsigned char> BlueRamp() { return kBlueRamp; }
std::span<const unsigned char> VioletRamp() { return kVioletRamp; }
std::span<const unsigned char> CyanRamp() { return kCyanRamp; }
