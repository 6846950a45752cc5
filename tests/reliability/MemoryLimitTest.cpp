// Renders under a memory limit: at every limit the run either writes the same result as
// without one, or says it ran out of memory, exits 1 and leaves the folder as it was. The
// street echo on a source of a high rate needs large working windows on every render thread.
#include <gtest/gtest.h>

#include "FolderSnapshot.h"
#include "RenderRun.h"
#include "RiffBuilder.h"
#include "TestSupport.h"

namespace {

const std::vector<uint8_t> kEarlierOutput = Text("an earlier result the user keeps");

const std::string kOutOfMemoryMessages[] = {
    " を読み込むためのメモリが足りません",
    "メモリが足りないため、結果を用意できません",
    "メモリが足りないため、エコーを加えられません",
};

// Where a wave could not be had, a second line says how long it is and what it needs.
const std::string kNeedStart = "orbelle-render: この ";
const std::string kNeedEnd = "このプログラムが確保できるメモリに対してファイルが長すぎます\n";

bool IsOutOfMemoryMessage(const std::string& text, const std::string& input) {
  const std::string prefix = "orbelle-render: ";
  const size_t lineEnd = text.find('\n');
  const std::string first = text.substr(0, lineEnd + 1);
  const std::string rest = text.substr(first.size());
  const bool needLine =
      rest.empty() ||
      (rest.rfind(kNeedStart, 0) == 0 && rest.size() > kNeedEnd.size() &&
       rest.compare(rest.size() - kNeedEnd.size(), kNeedEnd.size(), kNeedEnd) == 0 &&
       rest.find('\n') == rest.size() - 1);
  for (const std::string& message : kOutOfMemoryMessages) {
    if ((first == prefix + message + "\n" || first == prefix + input + message + "\n") &&
        needLine) {
      return true;
    }
  }
  return false;
}

TEST(MemoryLimitTest, RunningOutOfMemoryAnywhereEndsInTheMessage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a memory limit";
#endif
  ScratchFolder scratch;
  // One second at a megahertz: echo delays of hundreds of thousands of frames.
  const FormatSpec format{.channels = 1, .rate = 1'000'000, .bits = 8};
  const std::string input = scratch.Path("fast.wav");
  WriteFileBytes(input, Join(RiffWave({FormatChunk(format), DataChunk(format, 1'000'000)})));
  const std::string output = scratch.Path("out.wav");
  const std::vector<std::vector<std::string>> effects = {
      {"street-echo", "--delay5", "100"},
      {"street-echo", "--delay1", "0", "--level5", "200"},
  };
  for (const std::vector<std::string>& effect : effects) {
    SCOPED_TRACE(effect.front());
    std::vector<std::string> arguments = effect;
    arguments.insert(arguments.begin() + 1, {input, output});
    const RunOutcome unlimited = RunRenderer(arguments);
    ASSERT_EQ(unlimited.status, 0);
    const std::vector<uint8_t> expected = ReadFileBytes(output);
    int refused = 0;
    for (uint64_t limit = 16 << 20; limit <= uint64_t{600} << 20; limit = limit * 3 / 2) {
      SCOPED_TRACE("limit " + std::to_string(limit >> 20) + " MiB");
      WriteFileBytes(output, kEarlierOutput);
      const FolderSnapshot before = SnapshotOf(scratch.Root());
      const RunOutcome run = RunRenderer(arguments, AddressSpaceLimited(limit));
      ASSERT_TRUE(run.exited) << "ended by signal " << run.status << "\n" << run.standardError;
      if (run.status == 0) {
        // At most the count of wrapped samples, as without a limit.
        EXPECT_EQ(run.standardError, unlimited.standardError);
        EXPECT_EQ(ReadFileBytes(output), expected);
        continue;
      }
      ++refused;
      EXPECT_EQ(run.status, 1);
      EXPECT_TRUE(IsOutOfMemoryMessage(run.standardError, input)) << run.standardError;
      EXPECT_EQ(SnapshotOf(scratch.Root()), before);
    }
    EXPECT_GT(refused, 0) << "no limit was tight enough";
  }
}

// A source file is rendered a window at a time: under an address-space limit far below the
// source's size the run writes what the run without a limit writes, from the file's path, from
// the file as standard input and from a pipe.
TEST(MemoryLimitTest, AStreamedRenderMeetsALimitFarBelowTheSource) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a memory limit";
#endif
  ScratchFolder scratch;
  // 64 MiB of samples: sixteen windows, twice what the limit allows in all.
  const FormatSpec format{.channels = 2, .rate = 44100, .bits = 16};
  const std::string input = scratch.Path("long.wav");
  WriteFileBytes(input, Join(RiffWave({FormatChunk(format), DataChunk(format, 16u << 20)})));
  constexpr uint64_t kLimit = uint64_t{96} << 20;
  for (const char* effect : {"hall-echo", "chorus", "image-rotate"}) {
    SCOPED_TRACE(effect);
    // A fixed thread count keeps the address space the run needs the same on every machine.
    const std::string unlimitedOutput = scratch.Path("unlimited.wav");
    const RunOutcome unlimited = RunRenderer({effect, input, unlimitedOutput, "--threads", "2"});
    ASSERT_EQ(unlimited.status, 0) << unlimited.standardError;
    const std::string output = scratch.Path("limited.wav");
    const RunOutcome limited =
        RunRenderer({effect, input, output, "--threads", "2"}, AddressSpaceLimited(kLimit));
    ASSERT_TRUE(limited.exited);
    EXPECT_EQ(limited.status, 0) << limited.standardError;
    EXPECT_EQ(limited.standardError, unlimited.standardError);
    EXPECT_TRUE(ReadFileBytes(output) == ReadFileBytes(unlimitedOutput));

    const std::string limitedRun = "(ulimit -v " + std::to_string(kLimit >> 10) + " && exec " +
                                   ShellQuote(ORBELLE_RENDER_PATH) + " " + effect + " - " +
                                   ShellQuote(output) + " --threads 2";
    for (const std::string& command : {limitedRun + " < " + ShellQuote(input) + ")",
                                       "cat " + ShellQuote(input) + " | " + limitedRun + ")"}) {
      SCOPED_TRACE(command);
      std::filesystem::remove(output);
      std::string said;
      EXPECT_EQ(RunCommand(command, said), 0) << said;
      EXPECT_EQ(said, unlimited.standardError);
      EXPECT_TRUE(ReadFileBytes(output) == ReadFileBytes(unlimitedOutput));
    }
  }
}

}  // namespace
