// The progress of a render as a terminal, a log and a batch show it: the line's figures, at
// most ten redraws a second, -q and -S.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <thread>

#include "TestSupport.h"
#include "audio/WaveFile.h"
#include "cli/LiveProgress.h"
#include "cli/ProgressLine.h"
#include "language/Language.h"

namespace {

StreamPosition Position(uint64_t done, std::optional<uint64_t> result,
                        std::optional<uint64_t> source, uint32_t rate = 1000) {
  StreamPosition position;
  position.doneFrames = done;
  position.resultFrames = result;
  position.sourceFrames = source;
  position.sampleRate = rate;
  return position;
}

TEST(ProgressLineTest, SaysHowFarWhereAndHowLong) {
  const struct {
    StreamPosition position;
    double elapsed;
    const char* english;
    const char* japanese;
  } cases[] = {
      {Position(0, 180000, 180000), 0.05, "0% 0:00:00 of 0:03:00, 0:00:00 elapsed",
       "0% 0:00:00 / 0:03:00、経過 0:00:00"},
      // A quarter in 10 s: 30 s left.
      {Position(45000, 180000, 180000), 10, "25% 0:00:45 of 0:03:00, 0:00:10 elapsed, 0:00:30 left",
       "25% 0:00:45 / 0:03:00、経過 0:00:10、残り 0:00:30"},
      // Past an hour the hours count on; a part of a second left is a second.
      {Position(3725000, 7450000, 7450000), 0.4,
       "50% 1:02:05 of 2:04:10, 0:00:00 elapsed, 0:00:01 left",
       "50% 1:02:05 / 2:04:10、経過 0:00:00、残り 0:00:01"},
      // An echo's tail: the source's position stops at its end.
      {Position(182000, 182600, 180000), 91,
       "99% 0:03:00 of 0:03:00, 0:01:31 elapsed, 0:00:01 left",
       "99% 0:03:00 / 0:03:00、経過 0:01:31、残り 0:00:01"},
      {Position(182600, 182600, 180000), 91,
       "100% 0:03:00 of 0:03:00, 0:01:31 elapsed, 0:00:00 left",
       "100% 0:03:00 / 0:03:00、経過 0:01:31、残り 0:00:00"},
      // A pipe: no length, so neither a share nor a time left.
      {Position(90000, std::nullopt, std::nullopt), 3, "0:01:30, 0:00:03 elapsed",
       "0:01:30、経過 0:00:03"},
  };
  const Language before = ProgramLanguage();
  for (const auto& c : cases) {
    SetProgramLanguage(Language::English);
    EXPECT_EQ(ProgressLineText(c.position, c.elapsed), c.english);
    SetProgramLanguage(Language::Japanese);
    EXPECT_EQ(ProgressLineText(c.position, c.elapsed), c.japanese);
  }
  SetProgramLanguage(before);
}

// However often the render moves on, the line is drawn ten times a second at most, and never
// by the render's own thread.
TEST(LiveProgressTest, RedrawsAtMostTenTimesASecond) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::FILE* shown = fdopen(ends[1], "w");
  ASSERT_NE(shown, nullptr);
  std::string drawn;
  std::thread reader([&] {
    char buffer[4096];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) drawn.append(buffer, got);
  });
  const Language before = ProgramLanguage();
  SetProgramLanguage(Language::English);
  const auto start = std::chrono::steady_clock::now();
  {
    LiveProgress progress(shown, true);
    for (uint64_t done = 0; std::chrono::steady_clock::now() - start < std::chrono::seconds(1);
         done += 10) {
      progress.SetPosition(Position(done, 100000000, 100000000, 1));
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  SetProgramLanguage(before);
  std::fclose(shown);
  reader.join();
  const auto lines = std::count(drawn.begin(), drawn.end(), '\r');
  // Each draw begins with one return (a shorter line with a second); the end takes two.
  EXPECT_GE(lines, 5) << drawn;
  EXPECT_LE(lines, static_cast<long>(2 * (seconds * 10 + 1) + 2)) << drawn;
  EXPECT_NE(drawn.find(" elapsed, "), std::string::npos) << drawn;
  // The line is wiped at the end.
  EXPECT_TRUE(std::regex_search(drawn, std::regex("\r +\r$"))) << drawn;
}

class ProgressCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CWaveBuffer wave;
    RecordingReporter reporter;
    // A minute: three windows of the stream.
    FillWave(wave, 2, 44100, 16, std::vector<int32_t>(2 * 44100 * 60, 20000));
    ASSERT_TRUE(SaveWave(wave, minute, reporter));
  }

  std::string Renderer() const {
    return "env LANGUAGE= LC_ALL=C " + ShellQuote(ORBELLE_RENDER_PATH);
  }
  // The command with a terminal as its standard input, output and error, through script(1),
  // which copies what the terminal shows.
  int OnTerminal(const std::string& command, std::string& shown) {
    return RunCommand("script -qec " + ShellQuote(command) + " /dev/null", shown);
  }

  ScratchFolder folder;
  const std::string minute = folder.Path("minute.wav");
  const std::string out = folder.Path("out.wav");
};

const std::regex kPercentLine(
    R"(\r\d{1,3}% 0:0\d:\d\d of 0:01:00, 0:00:0\d elapsed(, 0:0\d:\d\d left)?)");

// A target that reads slowly holds the render up, so the terminal sees the line redrawn in
// place, then wiped before the prompt comes back.
TEST_F(ProgressCommandTest, ATerminalSeesTheLineRedrawnInPlaceAndWiped) {
  std::string shown;
  ASSERT_EQ(OnTerminal(Renderer() + " phase-invert " + ShellQuote(minute) +
                           " - | (sleep 0.6; cat > " + ShellQuote(out) + ")",
                       shown),
            0)
      << shown;
  EXPECT_TRUE(std::regex_search(shown, kPercentLine)) << shown;
  EXPECT_EQ(shown.find('\n'), std::string::npos) << shown;
  EXPECT_TRUE(std::regex_search(shown, std::regex("\r +\r$"))) << shown;
  EXPECT_EQ(ReadFileBytes(out).size(), 44u + 4u * 44100 * 60);
}

// Elsewhere only -S shows the progress, a line each time it changes, ending at 100%; -q
// silences the notes (here of the samples that wrapped) and, unless -S asks for it, the line.
TEST_F(ProgressCommandTest, QuietAndShowProgressAnywhere) {
  const std::string wraps = " sample values went past the sample range and wrapped.";
  const struct {
    const char* options;
    bool terminal;
    bool progress;
    bool note;
  } cases[] = {
      {"", false, false, true},
      {"-S", false, true, true},
      {"--show-progress", false, true, true},
      {"-q", false, false, false},
      {"-q -S", false, true, false},
      {"-q", true, false, false},
      {"--quiet", true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.options) + (c.terminal ? " on a terminal" : " into a file"));
    const std::string command = Renderer() + " chorus --input-level 200 " + ShellQuote(minute) +
                                " - " + c.options + " | (sleep 0.4; cat > " + ShellQuote(out) + ")";
    std::string shown;
    if (c.terminal) {
      ASSERT_EQ(OnTerminal(command, shown), 0) << shown;
    } else {
      const std::string log = folder.Path("log.txt");
      // Grouped, so that the runner's own redirection of stderr comes second.
      ASSERT_EQ(RunCommand("{ { " + command + "; } 2> " + ShellQuote(log) + "; }", shown), 0)
          << shown;
      const std::vector<uint8_t> bytes = ReadFileBytes(log);
      shown.assign(bytes.begin(), bytes.end());
      EXPECT_EQ(shown.find('\r'), std::string::npos) << shown;
    }
    EXPECT_EQ(shown.find(wraps) != std::string::npos, c.note) << shown;
    EXPECT_EQ(shown.find(" elapsed") != std::string::npos, c.progress) << shown;
    if (c.progress) {
      EXPECT_NE(shown.find("\n100% 0:01:00 of 0:01:00, "), std::string::npos) << shown;
    }
  }
}

// A batch shows the source it has waited for longest under the lines of the finished ones;
// -q leaves only what failed.
TEST_F(ProgressCommandTest, ABatchShowsItsLongestRunningSource) {
  const std::string fifo = folder.Path("slow.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string notWave = folder.Path("notes.wav");
  WriteFileBytes(notWave, {'n', 'o', 't', ' ', 'R', 'I', 'F', 'F'});
  const std::string results = folder.Path("results");
  // The writer waits for a reader no longer than a batch that failed would keep it.
  const std::string batch = "timeout 20 sh -c 'sleep 0.6; cat \"$0\" > \"$1\"' " +
                            ShellQuote(minute) + " " + ShellQuote(fifo) + " & " + Renderer() +
                            " phase-invert -j 3 --output-dir " + ShellQuote(results) + " " +
                            ShellQuote(fifo) + " " + ShellQuote(minute) + " " + ShellQuote(notWave);
  std::string shown;
  const std::string andWait = "; status=$?; wait; exit $status";
  EXPECT_EQ(OnTerminal(batch + andWait, shown), 1) << shown;
  EXPECT_TRUE(std::regex_search(
      shown, std::regex(R"(\r\[[12]/3 done\] )" + fifo + R"(: 0:0\d:\d\d, 0:00:0\d elapsed)")))
      << shown;
  for (const std::string& line : {"[3/3] " + fifo + " -> " + results + "/slow.wav",
                                  "] " + notWave + " failed, nothing written"}) {
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  }
  EXPECT_EQ(OnTerminal(batch + " -q" + andWait, shown), 1) << shown;
  EXPECT_EQ(shown.find(" elapsed"), std::string::npos) << shown;
  EXPECT_EQ(shown.find(" -> "), std::string::npos) << shown;
  EXPECT_NE(shown.find(notWave + " is not a WAV file"), std::string::npos) << shown;
}

}  // namespace
