// A one-hour 44.1 kHz 16-bit stereo source through every effect of orbelle-render: each run
// saves a complete result, reading and writing a window at a time, so that it holds no more
// than 64 MiB of memory, a twentieth of the two waves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "RenderRun.h"
#include "RiffBuilder.h"
#include "TestSupport.h"
#include "effects/EffectRegistry.h"

namespace {

constexpr uint32_t kFrames = 3600u * 44100u;
constexpr long kMostResidentKb = 64 * 1024;
constexpr size_t kBlockFrames = 1 << 16;

// Sample k of channel c: a varied pattern that uses the whole 16-bit range.
int16_t SourceSample(uint32_t frame, int channel) {
  const uint32_t x = frame * 2654435761u + static_cast<uint32_t>(channel) * 40503u;
  return static_cast<int16_t>(x >> 16);
}

class BigFileTest : public ::testing::TestWithParam<const EffectDescriptor*> {
 protected:
  static void SetUpTestSuite() {
    scratch = new ScratchFolder;
    const FormatSpec format = {.channels = 2, .rate = 44100, .bits = 16};
    Fields header = RiffWave({FormatChunk(format), DataChunk(format, 0)});
    header = WithField(header, "data size", Le32(kFrames * 4));
    header = WithField(header, "RIFF size", Le32(36 + kFrames * 4));
    std::ofstream out(SourcePath(), std::ios::binary);
    const std::vector<uint8_t> head = Join(header);
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    std::vector<int16_t> block(2 * kBlockFrames);
    for (uint32_t first = 0; first < kFrames; first += kBlockFrames) {
      const uint32_t count = std::min<uint32_t>(kBlockFrames, kFrames - first);
      for (uint32_t i = 0; i < count; ++i) {
        block[2 * i] = SourceSample(first + i, 1);
        block[2 * i + 1] = SourceSample(first + i, 2);
      }
      out.write(reinterpret_cast<const char*>(block.data()), count * 4);
    }
    ASSERT_TRUE(out.good());
  }

  static void TearDownTestSuite() {
    delete scratch;
    scratch = nullptr;
  }

  static std::string SourcePath() { return scratch->Path("one hour.wav"); }

  static ScratchFolder* scratch;
};

ScratchFolder* BigFileTest::scratch = nullptr;

// Phase inversion of the left channel is simple enough to check every frame of an hour.
void ExpectLeftInverted(const std::string& resultPath) {
  std::ifstream in(resultPath, std::ios::binary);
  in.seekg(44);
  std::vector<int16_t> block(2 * kBlockFrames);
  for (uint32_t first = 0; first < kFrames; first += kBlockFrames) {
    const uint32_t count = std::min<uint32_t>(kBlockFrames, kFrames - first);
    in.read(reinterpret_cast<char*>(block.data()), count * 4);
    ASSERT_TRUE(in.good());
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t frame = first + i;
      ASSERT_EQ(block[2 * i], static_cast<int16_t>(-SourceSample(frame, 1))) << frame;
      ASSERT_EQ(block[2 * i + 1], SourceSample(frame, 2)) << frame;
    }
  }
}

TEST_P(BigFileTest, RendersAndSavesWithinMemory) {
  const EffectDescriptor& effect = *GetParam();
  const std::string output = scratch->Path("result.wav");
  // An hour of hall echo on one slow core takes minutes.
  const RunOutcome run = RunRenderer({effect.cliName, SourcePath(), output}, TimingOutAfter(1200));
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.status, 0) << run.standardError;

  const auto sourceBytes = static_cast<long>(std::filesystem::file_size(SourcePath()));
  const auto resultBytes = static_cast<long>(std::filesystem::file_size(output));
  std::printf("%s: source %ld bytes, result %ld bytes, peak %ld KiB (limit %ld KiB)\n",
              effect.cliName, sourceBytes, resultBytes, run.peakResidentKb, kMostResidentKb);
  EXPECT_LE(run.peakResidentKb, kMostResidentKb);

  std::vector<uint8_t> header(44);
  std::ifstream(output, std::ios::binary).read(reinterpret_cast<char*>(header.data()), 44);
  const uint32_t dataBytes = static_cast<uint32_t>(resultBytes - 44);
  EXPECT_GE(dataBytes, kFrames * 4);
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 4, header.begin() + 8), Le32(dataBytes + 36));
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 40, header.end()), Le32(dataBytes));
  if (std::strcmp(effect.cliName, "phase-invert") == 0) ExpectLeftInverted(output);
  std::filesystem::remove(output);
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, BigFileTest, ::testing::ValuesIn(AllEffects()),
                         [](const auto& info) {
                           std::string name = info.param->cliName;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
