// A small stereo source in a scratch folder and the bytes phase-invert makes of it, as a run of
// orbelle-render writes them to a plain new file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RenderRun.h"
#include "TestSupport.h"

struct InvertedSource {
  std::string source;
  std::vector<uint8_t> expected;
};

inline InvertedSource MakeInvertedSource(const ScratchFolder& scratch) {
  const FormatSpec stereo16;
  InvertedSource made{scratch.Path("source.wav"), {}};
  WriteFileBytes(made.source, Join(RiffWave({FormatChunk(stereo16), DataChunk(stereo16, 8000)})));
  const std::string reference = scratch.Path("reference.wav");
  EXPECT_EQ(RunRenderer({"phase-invert", made.source, reference}).status, 0);
  made.expected = ReadFileBytes(reference);
  std::filesystem::remove(reference);
  return made;
}
