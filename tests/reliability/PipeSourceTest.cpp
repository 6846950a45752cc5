// Sources that cannot seek (standard input, /dev/stdin, a process substitution, a named pipe)
// stream as a file does, in the same bounded memory and with the same bytes; every path writes a
// whole WAV file, even for a source without a whole frame.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "FolderSnapshot.h"
#include "RenderRun.h"
#include "RiffBuilder.h"
#include "ShellCommand.h"
#include "TestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "audio/WrapRecord.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "render/RenderContext.h"

namespace {

const FormatSpec kStereo16;

std::string Renderer() { return "LANGUAGE= LC_ALL=ja_JP.UTF-8 " + ShellQuote(ORBELLE_RENDER_PATH); }

// The header that a writer to a pipe leaves (sizes 0xFFFFFFFF), up to the data chunk's body.
std::vector<uint8_t> PipeHeader() {
  std::vector<uint8_t> header = Join(RiffWave({FormatChunk(kStereo16), DataChunk(kStereo16, 0)}));
  for (const size_t at : {size_t{4}, header.size() - 4}) std::memset(header.data() + at, 0xFF, 4);
  return header;
}

struct Fed {
  int status = -1;
  long peakResidentKb = 0;
};

// Runs orbelle-render with arguments, writing header and then `samples` zero bytes (or without
// end, until the run is stopped after `stopAfter` seconds) into its standard input.
Fed FeedRenderer(const std::vector<std::string>& arguments, const std::vector<uint8_t>& header,
                 uint64_t samples, int stopAfter = 0) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    dup2(pipeEnds[0], STDIN_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    std::vector<char*> argv{const_cast<char*>(ORBELLE_RENDER_PATH)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(ORBELLE_RENDER_PATH, argv.data());
    _exit(127);
  }
  close(pipeEnds[0]);
  signal(SIGPIPE, SIG_IGN);
  const std::vector<uint8_t> zeros(1 << 20);
  bool open =
      write(pipeEnds[1], header.data(), header.size()) == static_cast<ssize_t>(header.size());
  const time_t start = time(nullptr);
  for (uint64_t left = samples; open && (stopAfter > 0 || left > 0);) {
    const size_t size = stopAfter > 0 ? zeros.size() : std::min<uint64_t>(left, zeros.size());
    open = write(pipeEnds[1], zeros.data(), size) == static_cast<ssize_t>(size);
    left -= stopAfter > 0 ? 0 : size;
    if (stopAfter > 0 && time(nullptr) - start >= stopAfter) break;
  }
  if (stopAfter > 0) kill(child, SIGTERM);
  close(pipeEnds[1]);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return {.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status),
          .peakResidentKb = usage.ru_maxrss};
}

class PipeSourceTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    const std::string path = scratch.Path(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  ScratchFolder scratch;
};

// A data chunk shorter than a frame: the result is the header alone (with an echo's tail of
// silence), through every path and into every kind of target, and a target kept before is
// replaced by it.
TEST_F(PipeSourceTest, ADataChunkShorterThanAFrameGivesAWholeFileEverywhere) {
  const std::string source =
      Write("one-byte.wav", Join(RiffWave({FormatChunk(kStereo16), OpaqueChunk("data", {1})})));
  const std::string fifo = scratch.Path("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string target = scratch.Path("kept.wav");
  const std::string quotedTarget = ShellQuote(target);
  const struct {
    const char* name;
    std::string output;  // the OUTPUT argument and where its bytes go
  } outputs[] = {
      {"file", quotedTarget},
      {"standard output", "- > " + quotedTarget},
      {"/dev/stdout", "/dev/stdout > " + quotedTarget},
      {"named pipe",
       ShellQuote(fifo) + " & cat " + ShellQuote(fifo) + " > " + quotedTarget + "; wait $!"},
  };
  const std::string quotedSource = ShellQuote(source);
  const struct {
    std::string feed;
    std::string input;
  } inputs[] = {
      {"", quotedSource}, {"", "- < " + quotedSource}, {"cat " + quotedSource + " | ", "-"}};
  for (const char* effect : {"phase-invert", "hall-echo"}) {
    // What the render in memory saves.
    CWaveBuffer wave;
    CWaveBuffer result;
    WrapRecord wraps;
    RecordingReporter reporter;
    RenderContext context{reporter};
    ASSERT_TRUE(LoadWave(wave, source).Loaded());
    ASSERT_TRUE(PrepareResult(wave, result, reporter));
    ASSERT_TRUE(RunRenderStep(*FindEffect(effect), wave, result, wraps,
                              StartValues(*FindEffect(effect)), context));
    const std::string reference = scratch.Path("reference.wav");
    ASSERT_TRUE(SaveWave(result, reference, reporter));
    const std::vector<uint8_t> expected = ReadFileBytes(reference);
    std::filesystem::remove(reference);
    for (const auto& output : outputs) {
      for (const auto& input : inputs) {
        SCOPED_TRACE(std::string(effect) + " from " + input.feed + input.input + " into " +
                     output.name);
        WriteFileBytes(target, Text("an earlier result"));
        std::string said;
        ASSERT_EQ(RunCommand(input.feed + Renderer() + " " + effect + " " + input.input + " " +
                                 output.output,
                             said),
                  0)
            << said;
        EXPECT_TRUE(ReadFileBytes(target) == expected) << ReadFileBytes(target).size() << " bytes";
      }
    }
  }
}

// An endless pipe streams in bounded memory until it is stopped, and a long one of a few hundred
// megabytes renders within the same bound.
TEST_F(PipeSourceTest, APipeStreamsInBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's own memory is not the render's";
#endif
  constexpr long kMostResidentKb = 64 * 1024;
  const std::string output = scratch.Path("long.wav");
  for (const char* effect : {"phase-invert", "hall-echo", "pitch-split"}) {
    SCOPED_TRACE(effect);
    const Fed bounded = FeedRenderer({effect, "-", output}, PipeHeader(), uint64_t{300} << 20);
    EXPECT_EQ(bounded.status, 0);
    EXPECT_LT(bounded.peakResidentKb, kMostResidentKb);
    EXPECT_GE(std::filesystem::file_size(output), uint64_t{300} << 20);
    // An RF64 header that knows no size: nothing but the stop ends it.
    const Fed endless =
        FeedRenderer({effect, "-", "/dev/null"}, Join(Rf64Header(kStereo16, 0)), 0, 3);
    EXPECT_EQ(endless.status, -SIGTERM);
    EXPECT_LT(endless.peakResidentKb, kMostResidentKb);
  }
}

// A pipe by any name streams as standard input does, with the bytes of the file source, also
// where the source ends inside a frame before its declared size; a named pipe waits for its
// writer.
TEST_F(PipeSourceTest, PipesByAnyNameStreamWithTheBytesOfTheFile) {
  // Ending within the second window of 2^20 frames, so that the echo's tail is a third window,
  // read after the end.
  const FormatSpec format{.rate = 44100};
  std::vector<uint8_t> whole = Join(RiffWave({FormatChunk(format), DataChunk(format, 2'080'000)}));
  const std::string fifo = scratch.Path("fifo.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string output = scratch.Path("out.wav");
  const std::string reference = scratch.Path("reference.wav");
  for (const bool cut : {false, true}) {
    const std::string source =
        Write("source.wav", cut ? std::vector<uint8_t>(whole.begin(), whole.end() - 2) : whole);
    const std::string quoted = ShellQuote(source);
    for (const char* effect : {"wide-space", "hall-echo", "image-move"}) {
      SCOPED_TRACE(effect);
      ASSERT_EQ(RunRenderer({effect, source, reference}).status, 0);
      const std::string render = Renderer() + " " + effect + " ";
      const std::string into = " " + ShellQuote(output);
      for (const std::string& command : {
               "cat " + quoted + " | " + render + "-" + into,
               "cat " + quoted + " | " + render + "/dev/stdin" + into,
               "bash -c " + ShellQuote(render + "<(cat " + quoted + ")" + into),
               "(sleep 1; cat " + quoted + " > " + ShellQuote(fifo) + ") & " + render +
                   ShellQuote(fifo) + into,
               "ffmpeg -v error -i " + quoted + " -f wav - | " + render + "-" + into,
           }) {
        SCOPED_TRACE(command + (cut ? ", cut inside a frame" : ""));
        std::filesystem::remove(output);
        std::string said;
        ASSERT_EQ(RunCommand(command, said), 0) << said;
        EXPECT_TRUE(cut || SaysAtMostTheWraps(said)) << said;
        EXPECT_TRUE(ReadFileBytes(output) == ReadFileBytes(reference));
      }
    }
  }
}

// An effect that spreads its charts over the source's whole length reads a pipe of unknown
// length whole first; where that does not fit the process's memory it says so, exits 1 and
// leaves the target as it was.
TEST_F(PipeSourceTest, ChartsOverAPipeOfUnknownLengthNeedItWholeInMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory does not fit under a memory limit";
#endif
  const std::string target = Write("kept.wav", Text("an earlier result"));
  const FolderSnapshot before = SnapshotOf(scratch.Root());
  const std::string header = Write("header.bin", PipeHeader());
  std::string said;
  const int status =
      RunCommand("(cat " + ShellQuote(header) +
                     "; head -c 400000000 /dev/zero) 2>/dev/null | (ulimit -v 200000; " +
                     Renderer() + " image-move - " + ShellQuote(target) + ")",
                 said);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(said, "orbelle-render: メモリが足りないため、結果を用意できません\n");
  std::filesystem::remove(header);
  EXPECT_EQ(SnapshotOf(scratch.Root()), before);
}

}  // namespace

// What a pipe or a device cannot give is said: the system's reason where a read fails, and a
// source whose headers run on too far to be kept while they are searched.
TEST_F(PipeSourceTest, WhatAPipeOrDeviceCannotGiveIsSaid) {
  const std::vector<uint8_t> longHeaders =
      Join(RiffWave({OpaqueChunk("LIST", std::vector<uint8_t>(5'000'000)), FormatChunk(kStereo16),
                     DataChunk(kStereo16, 10)}));
  const std::string source = Write("long-headers.wav", longHeaders);
  const std::string output = scratch.Path("out.wav");
  std::string said;
  EXPECT_EQ(RunCommand("cat " + ShellQuote(source) + " | " + Renderer() + " phase-invert - " +
                           ShellQuote(output),
                       said),
            1);
  EXPECT_EQ(said, "orbelle-render: - の見出しが長すぎるため、読み込めません\n");
  EXPECT_EQ(RunRenderer({"phase-invert", source, output}).status, 0);

  if (geteuid() != 0) GTEST_SKIP() << "making a device needs root";
  // The network tunnel device refuses reads until it is set up, whether or not it is there.
  const std::string device = scratch.Path("tunnel");
  ASSERT_EQ(mknod(device.c_str(), S_IFCHR | 0600, makedev(10, 200)), 0);
  const RunOutcome run = RunRenderer({"phase-invert", device, output});
  EXPECT_EQ(run.status, 1);
  const std::string bare = "orbelle-render: " + device + " を開くことができません";
  EXPECT_EQ(run.standardError.rfind(bare + ": ", 0), 0u) << run.standardError;
}
