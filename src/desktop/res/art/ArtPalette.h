// The one 16-colour palette that the banners and the icon are drawn in, and its ramps.
#pragma once

#include <QList>
#include <QRgb>
#include <span>

enum ArtColour : unsigned char {
  kBlue0,
  kBlue1,
  kBlue2,
  kBlue3,
  kViolet0,
  kViolet1,
  kViolet2,
  kViolet3,
  kCyan0,
  kCyan1,
  kCyan2,
  kCyan3,
  kWhite,
  kShadow,
  kBandBlue,
  kBandLight,
  kArtColourCount
};

QList<QRgb> ArtPalette();

// Dark to light runs of palette entries that a gradient is dithered along.
std::span<const unsigned char> BlueRamp();
std::span<const unsigned char> VioletRamp();
std::span<const unsigned char> CyanRamp();
