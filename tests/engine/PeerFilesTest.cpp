// Files from and for real peers: what sox and ffmpeg write loads exactly, and what Orbelle
// writes they read with the expected format and samples.
#include <gtest/gtest.h>

#include <random>

#include "TestSupport.h"

namespace {

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

class PeerFilesTest : public ::testing::Test {
 protected:
  // Runs a peer's command line; a failure here means the set-up did not install it.
  void Peer(const std::string& commandLine) {
    std::string output;
    ASSERT_EQ(RunCommand(commandLine, output), 0) << commandLine << "\n" << output;
  }
  ScratchFolder folder;
  RecordingReporter reporter;
};

TEST_F(PeerFilesTest, PeerWrittenFilesLoadWithTheirHeaderAndSamples) {
  const struct {
    const char* name;
    const char* tool;  // %1 raw input, %2 wav output
    int channels;
    uint32_t rate;
    int bits;
    size_t bytes;
  } cases[] = {
      {"sox 16-bit stereo", "sox -t raw -r 8000 -e signed -b 16 -c 2 %1 %2", 2, 8000, 16, 4000},
      {"sox 8-bit mono, odd data padded", "sox -t raw -r 11025 -e unsigned -b 8 -c 1 %1 %2", 1,
       11025, 8, 3001},
      {"ffmpeg with LIST chunk", "ffmpeg -loglevel error -y -f s16le -ar 44100 -ac 2 -i %1 %2", 2,
       44100, 16, 4000},
      {"ffmpeg extensible at 96 kHz", "ffmpeg -loglevel error -y -f s16le -ar 96000 -ac 2 -i %1 %2",
       2, 96000, 16, 4000},
      {"ffmpeg 8-bit", "ffmpeg -loglevel error -y -f u8 -ar 22050 -ac 1 -i %1 -c:a pcm_u8 %2", 1,
       22050, 8, 2000},
  };
  uint32_t seed = 1;
  for (const auto& c : cases) {
    const auto raw = RandomBytes(c.bytes, seed++);
    const std::string rawPath = folder.Path("in.raw");
    const std::string wavPath = folder.Path("peer.wav");
    WriteFileBytes(rawPath, raw);
    std::string command = c.tool;
    command.replace(command.find("%1"), 2, ShellQuote(rawPath));
    command.replace(command.find("%2"), 2, ShellQuote(wavPath));
    Peer(command);
    CWaveBuffer wave;
    ASSERT_TRUE(wave.Load(wavPath, reporter)) << c.name;
    EXPECT_EQ(wave.Channels(), c.channels) << c.name;
    EXPECT_EQ(wave.SampleRate(), c.rate) << c.name;
    EXPECT_EQ(wave.BitsPerSample(), c.bits) << c.name;
    EXPECT_EQ(wave.Format().blockAlign, c.channels * c.bits / 8) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(wave.Data(), wave.Data() + wave.ByteLength()), raw) << c.name;
  }
}

TEST_F(PeerFilesTest, PeersReadWhatOrbelleWrites) {
  const struct {
    int bits;
    uint32_t rate;
    const char* soxEncoding;
    const char* ffmpegFormat;
  } cases[] = {{16, 44100, "-e signed -b 16", "s16le"}, {8, 8000, "-e unsigned -b 8", "u8"}};
  for (const auto& c : cases) {
    CWaveBuffer result;
    result.SetFormat(2, c.rate, c.bits);
    result.ResizeFrames(1500);
    const auto samples = RandomBytes(result.ByteLength(), c.rate);
    std::copy(samples.begin(), samples.end(), result.Data());
    const std::string wavPath = folder.Path("orbelle out.wav");
    ASSERT_TRUE(result.Save(wavPath, reporter));

    const std::string soxRaw = folder.Path("sox.raw");
    Peer("sox " + ShellQuote(wavPath) + " -t raw " + c.soxEncoding + " " + ShellQuote(soxRaw));
    EXPECT_EQ(ReadFileBytes(soxRaw), samples) << c.bits;
    for (const auto& [option, expected] :
         {std::pair{"-c", std::string("2")}, std::pair{"-r", std::to_string(c.rate)},
          std::pair{"-b", std::to_string(c.bits)}}) {
      std::string info;
      ASSERT_EQ(RunCommand(std::string("soxi ") + option + " " + ShellQuote(wavPath), info), 0);
      EXPECT_EQ(info, expected + "\n") << option;
    }

    const std::string ffmpegRaw = folder.Path("ffmpeg.raw");
    Peer("ffmpeg -loglevel error -y -i " + ShellQuote(wavPath) + " -f " + c.ffmpegFormat + " " +
         ShellQuote(ffmpegRaw));
    EXPECT_EQ(ReadFileBytes(ffmpegRaw), samples) << c.bits;
    std::string probe;
    ASSERT_EQ(RunCommand("ffprobe -v error -show_entries stream=channels,sample_rate,codec_name "
                         "-of csv=p=0 " +
                             ShellQuote(wavPath),
                         probe),
              0);
    EXPECT_EQ(probe, std::string(c.bits == 16 ? "pcm_s16le" : "pcm_u8") + "," +
                         std::to_string(c.rate) + ",2\n");
  }
}

}  // namespace
