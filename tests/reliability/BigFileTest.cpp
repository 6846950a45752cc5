// A one-hour 44.1 kHz 16-bit stereo source through every effect of orbelle-render: each run
// saves a complete result, reading and writing a window at a time, so that it holds no more
// than 64 MiB of memory, a twentieth of the two waves. And a result past 4 GiB: an RF64 file
// that sox and ffmpeg read.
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

// Stereo 16-bit frames of a source with samples at its two ends only, a sparse hole between:
// writing the result costs its 4 GiB, reading the source little.
constexpr uint64_t kLongFrames = (uint64_t{1} << 30) + (1u << 18);
constexpr uint32_t kEndFrames = 48000;

std::vector<uint8_t> EndSamples(uint64_t firstFrame) {
  std::vector<uint8_t> bytes(4 * kEndFrames);
  for (uint32_t i = 0; i < kEndFrames; ++i) {
    for (int channel = 1; channel <= 2; ++channel) {
      const int16_t value = SourceSample(static_cast<uint32_t>(firstFrame + i), channel);
      std::memcpy(bytes.data() + 4 * i + 2 * (channel - 1), &value, 2);
    }
  }
  return bytes;
}

// What the samples become with the left channel negated.
std::vector<uint8_t> LeftInverted(std::vector<uint8_t> bytes) {
  for (size_t at = 0; at < bytes.size(); at += 4) {
    int16_t left;
    std::memcpy(&left, bytes.data() + at, 2);
    left = static_cast<int16_t>(-left);
    std::memcpy(bytes.data() + at, &left, 2);
  }
  return bytes;
}

std::string PeerOutput(const std::string& commandLine) {
  std::string output;
  EXPECT_EQ(RunCommand(commandLine, output), 0) << commandLine << "\n" << output;
  return output;
}

TEST(BigResultTest, AResultPastFourGibIsAnRf64FileThePeersRead) {
  ScratchFolder folder;
  const FormatSpec format = {.channels = 2, .rate = 48000, .bits = 16};
  const uint64_t dataBytes = kLongFrames * 4;
  const std::vector<uint8_t> header = Join(Rf64Header(format, dataBytes));
  const std::string source = folder.Path("long source.wav");
  const std::vector<uint8_t> head = EndSamples(0);
  const std::vector<uint8_t> tail = EndSamples(kLongFrames - kEndFrames);
  {
    std::ofstream out(source, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()),
              static_cast<std::streamsize>(header.size()));
    out.write(reinterpret_cast<const char*>(head.data()),
              static_cast<std::streamsize>(head.size()));
    out.seekp(static_cast<std::streamoff>(header.size() + dataBytes - tail.size()));
    out.write(reinterpret_cast<const char*>(tail.data()),
              static_cast<std::streamsize>(tail.size()));
    ASSERT_TRUE(out.good());
  }
  const std::string output = folder.Path("long result.wav");
  const RunOutcome run = RunRenderer({"phase-invert", source, output}, TimingOutAfter(1200));
  ASSERT_TRUE(run.exited);
  ASSERT_EQ(run.status, 0) << run.standardError;

  // The header, byte for byte: the same as the source's, whose sizes are the same.
  std::vector<uint8_t> written(header.size());
  std::ifstream in(output, std::ios::binary);
  in.read(reinterpret_cast<char*>(written.data()), static_cast<std::streamsize>(written.size()));
  EXPECT_EQ(written, header);
  EXPECT_EQ(std::filesystem::file_size(output), header.size() + dataBytes);
  std::vector<uint8_t> ends(head.size());
  in.read(reinterpret_cast<char*>(ends.data()), static_cast<std::streamsize>(ends.size()));
  EXPECT_EQ(ends, LeftInverted(head));

  const std::string quoted = ShellQuote(output);
  // sox takes most of a minute to open a file this long, so it is asked once for everything.
  const std::string info = PeerOutput("soxi " + quoted);
  for (const std::string& line : std::vector<std::string>{
           std::string("Channels       : 2\n"), "Sample Rate    : 48000\n",
           "Precision      : 16-bit\n", " = " + std::to_string(kLongFrames) + " samples",
           "Sample Encoding: 16-bit Signed Integer PCM\n"}) {
    EXPECT_NE(info.find(line), std::string::npos) << line << "\n" << info;
  }
  EXPECT_EQ(PeerOutput("ffprobe -v error -show_entries stream=channels,sample_rate,codec_name,"
                       "duration_ts -of csv=p=0 " +
                       quoted),
            "pcm_s16le,48000,2," + std::to_string(kLongFrames) + "\n");
  const std::string soxHead = folder.Path("sox head.raw");
  PeerOutput("sox " + quoted + " -t raw " + ShellQuote(soxHead) + " trim 0 " +
             std::to_string(kEndFrames) + "s");
  EXPECT_EQ(ReadFileBytes(soxHead), LeftInverted(head));
  // From about two seconds before the end (a seek need not land on the frame): the last second.
  const std::string ffmpegTail = folder.Path("ffmpeg tail.raw");
  PeerOutput("ffmpeg -loglevel error -sseof -2 -i " + quoted + " -f s16le " +
             ShellQuote(ffmpegTail));
  const std::vector<uint8_t> decodedTail = ReadFileBytes(ffmpegTail);
  ASSERT_GE(decodedTail.size(), tail.size());
  EXPECT_EQ(std::vector<uint8_t>(decodedTail.end() - static_cast<std::ptrdiff_t>(tail.size()),
                                 decodedTail.end()),
            LeftInverted(tail));
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, BigFileTest, ::testing::ValuesIn(AllEffects()),
                         [](const auto& info) {
                           std::string name = info.param->cliName;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace
