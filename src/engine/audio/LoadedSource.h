// What a load found that the wave it filled does not keep: the file, its format where it is not
// WAV, and how many floats read limited. Whoever loads keeps it beside the wave, for what names
// or describes the source.
#pragma once

#include <cstdint>
#include <string>

struct LoadedSource {
  std::string path;
  // As the reader of other formats names it ("FLAC (Free Lossless Audio Codec), Signed 24 bit
  // PCM"); empty for a WAV file.
  std::string formatName;
  // Float samples beyond full scale, infinite or NaN, that the load read limited.
  uint64_t beyondFullScale = 0;
};
