// Sources whose result would count more frames than 32 bits hold are refused, with their length
// and the limit, before anything is allocated: real (sparse) files of 4 and 16 GiB, so the
// file's own size is no excuse.
#include <gtest/gtest.h>
#include <unistd.h>

#include "RenderRun.h"
#include "RiffBuilder.h"
#include "TestSupport.h"

namespace {

// What a program that allocated nothing big holds at its peak, with room to spare.
constexpr long kSmallPeakKb = 32 * 1024;

TEST(HugeSourceTest, SourcePastTheFrameLimitIsRefusedBeforeAllocating) {
  const FormatSpec mono8{.channels = 1, .rate = 44100, .bits = 8};
  const FormatSpec stereo16{.channels = 2, .rate = 48000, .bits = 16};
  const uint64_t stereoBytes = uint64_t{4} << 32;
  const struct {
    const char* name;
    Fields header;
    uint64_t dataBytes;
    const char* lengthAndLimit;
  } cases[] = {
      // A frame a byte: a RIFF file of nearly 4 GiB has more frames than its result may.
      {"mono 8-bit RIFF, 4 GiB less 256 bytes",
       WithField(WithField(RiffWave({FormatChunk(mono8), DataChunk(mono8, 0)}), "data size",
                           Le32(0xFFFFFF00u)),
                 "RIFF size", Le32(36 + 0xFFFFFF00u)),
       0xFFFFFF00u, "長さは 27:03:12 で、処理できるのは 27:03:08 までです"},
      {"stereo 16-bit RF64 of 2^32 frames", Rf64Header(stereo16, stereoBytes), stereoBytes,
       "長さは 24:51:19 で、処理できるのは 24:51:15 までです"},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string input = scratch.Path("huge.wav");
    const std::vector<uint8_t> header = Join(c.header);
    WriteFileBytes(input, header);
    ASSERT_EQ(truncate(input.c_str(), static_cast<off_t>(header.size() + c.dataBytes)), 0);

    const std::string output = scratch.Path("out.wav");
    const RunOutcome run = RunRenderer({"phase-invert", input, output});
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.standardError,
              "orbelle-render: " + input +
                  " は長すぎるため処理できません\norbelle-render: " + c.lengthAndLimit + "\n");
    EXPECT_LT(run.peakResidentKb, kSmallPeakKb);
    EXPECT_FALSE(std::filesystem::exists(output));
  }
}

}  // namespace
