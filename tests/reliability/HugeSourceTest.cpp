// Sources whose result could not be saved in 32 bits are refused before anything is
// allocated: real (sparse) files of about 4 GiB, so the file's own size is no excuse.
#include <gtest/gtest.h>
#include <unistd.h>

#include "RenderRun.h"
#include "RiffBuilder.h"
#include "TestSupport.h"

namespace {

// What a program that allocated nothing big holds at its peak, with room to spare.
constexpr long kSmallPeakKb = 32 * 1024;

TEST(HugeSourceTest, ResultPastFourGibIsRefusedBeforeAllocating) {
  const struct {
    const char* name;
    FormatSpec format;
    uint32_t dataBytes;
  } cases[] = {
      // The result has the same bytes as the source, plus the longest echo: past 4 GiB.
      {"stereo 16-bit, 4 GiB less 256 bytes",
       {.channels = 2, .rate = 44100, .bits = 16},
       0xFFFFFF00u},
      // A stereo result doubles a mono source.
      {"mono 8-bit, 2.25 GiB", {.channels = 1, .rate = 44100, .bits = 8}, 0x90000000u},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = scratch.Path("huge.wav");
    Fields header = RiffWave({FormatChunk(c.format), DataChunk(c.format, 0)});
    header = WithField(header, "data size", Le32(c.dataBytes));
    header = WithField(header, "RIFF size", Le32(36 + c.dataBytes));
    WriteFileBytes(input, Join(header));
    ASSERT_EQ(truncate(input.c_str(), 44 + static_cast<off_t>(c.dataBytes)), 0);

    const std::string output = scratch.Path("out.wav");
    const RunOutcome run = RunRenderer({"phase-invert", input, output});
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standardError, "orbelle-render: " + input + " は長すぎるため処理できません\n");
    EXPECT_LT(run.peakResidentKb, kSmallPeakKb);
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

}  // namespace
