// Files from and for real peers: what sox and ffmpeg write loads exactly, and what Orbelle
// writes they read with the expected format and samples.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <random>

#include "TestSupport.h"

namespace {

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

// Floats on the 24-bit grid inside full scale, which every peer carries through unchanged.
template <class Float>
std::vector<uint8_t> GridFloats(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int32_t> step(-8388608, 8388607);
  std::vector<uint8_t> bytes(count * sizeof(Float));
  for (size_t k = 0; k < count; ++k) {
    const Float x = static_cast<Float>(step(generator) / 8388608.0);
    std::memcpy(bytes.data() + k * sizeof(Float), &x, sizeof x);
  }
  return bytes;
}

enum class Fill { kRandomBytes, kGridFloat32, kGridFloat64 };

std::vector<uint8_t> Samples(Fill fill, size_t bytes, uint32_t seed) {
  switch (fill) {
    case Fill::kGridFloat32:
      return GridFloats<float>(bytes / 4, seed);
    case Fill::kGridFloat64:
      return GridFloats<double>(bytes / 8, seed);
    case Fill::kRandomBytes:
      break;
  }
  return RandomBytes(bytes, seed);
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
    Fill fill = Fill::kRandomBytes;
    bool isFloat = false;
    uint32_t extensibleMask = 0;  // 0: a plain format record
  } cases[] = {
      {"sox 16-bit stereo", "sox -t raw -r 8000 -e signed -b 16 -c 2 %1 %2", 2, 8000, 16, 4000},
      {"sox 8-bit mono, odd data padded", "sox -t raw -r 11025 -e unsigned -b 8 -c 1 %1 %2", 1,
       11025, 8, 3001},
      {"ffmpeg with LIST chunk", "ffmpeg -loglevel error -y -f s16le -ar 44100 -ac 2 -i %1 %2", 2,
       44100, 16, 4000},
      {"ffmpeg extensible at 96 kHz", "ffmpeg -loglevel error -y -f s16le -ar 96000 -ac 2 -i %1 %2",
       2, 96000, 16, 4000, Fill::kRandomBytes, false, 0x3},
      {"ffmpeg 8-bit", "ffmpeg -loglevel error -y -f u8 -ar 22050 -ac 1 -i %1 -c:a pcm_u8 %2", 1,
       22050, 8, 2000},
      {"sox 24-bit stereo", "sox -t raw -r 8000 -e signed -b 24 -c 2 %1 %2", 2, 8000, 24, 6000,
       Fill::kRandomBytes, false, 0x3},
      {"sox 32-bit integer mono", "sox -t raw -r 8000 -e signed -b 32 -c 1 %1 %2", 1, 8000, 32,
       4000, Fill::kRandomBytes, false, 0x4},
      {"sox 32-bit float", "sox -t raw -r 8000 -e floating-point -b 32 -c 2 %1 %2", 2, 8000, 32,
       4000, Fill::kGridFloat32, true},
      {"ffmpeg 24-bit with a channel mask",
       "ffmpeg -loglevel error -y -f s24le -ar 48000 -ac 2 -i %1 -c:a pcm_s24le %2", 2, 48000, 24,
       6000, Fill::kRandomBytes, false, 0x3},
      {"ffmpeg 32-bit integer",
       "ffmpeg -loglevel error -y -f s32le -ar 48000 -ac 2 -i %1 -c:a pcm_s32le %2", 2, 48000, 32,
       4000, Fill::kRandomBytes, false, 0x3},
      {"ffmpeg 64-bit float mono",
       "ffmpeg -loglevel error -y -f f64le -ar 44100 -ac 1 -i %1 -c:a pcm_f64le %2", 1, 44100, 64,
       4000, Fill::kGridFloat64, true, 0x4},
  };
  uint32_t seed = 1;
  for (const auto& c : cases) {
    const auto raw = Samples(c.fill, c.bytes, seed++);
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
    EXPECT_EQ(wave.Kind() == SampleKind::kFloat, c.isFloat) << c.name;
    EXPECT_EQ(wave.IsExtensible(), c.extensibleMask != 0) << c.name;
    if (c.extensibleMask != 0) EXPECT_EQ(wave.ChannelMask(), c.extensibleMask) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(wave.Data(), wave.Data() + wave.ByteLength()), raw) << c.name;
  }
}

TEST_F(PeerFilesTest, PeersReadWhatOrbelleWrites) {
  const struct {
    int bits;
    uint32_t rate;
    const char* soxEncoding;
    const char* ffmpegFormat;
    const char* codec;
    SampleKind kind = SampleKind::kInteger;
    bool extensible = false;
    Fill fill = Fill::kRandomBytes;
  } cases[] = {
      {16, 44100, "-e signed -b 16", "s16le", "pcm_s16le"},
      {8, 8000, "-e unsigned -b 8", "u8", "pcm_u8"},
      {24, 48000, "-e signed -b 24", "s24le", "pcm_s24le"},
      {24, 96000, "-e signed -b 24", "s24le", "pcm_s24le", SampleKind::kInteger, true},
      {32, 44100, "-e signed -b 32", "s32le", "pcm_s32le", SampleKind::kInteger, true},
      {32, 8000, "-e floating-point -b 32", "f32le", "pcm_f32le", SampleKind::kFloat, false,
       Fill::kGridFloat32},
      {32, 48000, "-e floating-point -b 32", "f32le", "pcm_f32le", SampleKind::kFloat, true,
       Fill::kGridFloat32},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.codec) + (c.extensible ? " extensible" : ""));
    CWaveBuffer result;
    result.SetFormat(2, c.rate, c.bits, c.kind);
    if (c.extensible) result.MakeExtensible(0x3);
    result.ResizeFrames(1500);
    const auto samples = Samples(c.fill, result.ByteLength(), c.rate);
    std::copy(samples.begin(), samples.end(), result.Data());
    const std::string wavPath = folder.Path("orbelle out.wav");
    ASSERT_TRUE(result.Save(wavPath, reporter));

    const std::string soxRaw = folder.Path("sox.raw");
    Peer("sox " + ShellQuote(wavPath) + " -t raw " + c.soxEncoding + " " + ShellQuote(soxRaw));
    EXPECT_EQ(ReadFileBytes(soxRaw), samples);
    const std::string encoding = c.kind == SampleKind::kFloat ? "Floating Point PCM" : "PCM";
    for (const auto& [option, expected] :
         {std::pair{"-c", std::string("2")}, std::pair{"-r", std::to_string(c.rate)},
          std::pair{"-b", std::to_string(c.bits)}, std::pair{"-e", encoding}}) {
      std::string info;
      // Both streams: a header sox only half understands draws a warning. It warns about
      // every extensible float header, ffmpeg's own included, and reads it rightly.
      ASSERT_EQ(
          RunCommand(std::string("soxi ") + option + " " + ShellQuote(wavPath) + " 2>&1", info), 0);
      EXPECT_EQ(info.substr(info.size() - std::min(info.size(), expected.size() + 1)),
                expected + "\n")
          << option;
      const bool soxAlwaysWarns = c.kind == SampleKind::kFloat && c.extensible;
      if (!soxAlwaysWarns) EXPECT_EQ(info.find("WARN"), std::string::npos) << info;
    }

    const std::string ffmpegRaw = folder.Path("ffmpeg.raw");
    Peer("ffmpeg -loglevel error -y -i " + ShellQuote(wavPath) + " -f " + c.ffmpegFormat + " " +
         ShellQuote(ffmpegRaw));
    EXPECT_EQ(ReadFileBytes(ffmpegRaw), samples);
    std::string probe;
    ASSERT_EQ(RunCommand("ffprobe -v error -show_entries stream=channels,sample_rate,codec_name "
                         "-of csv=p=0 " +
                             ShellQuote(wavPath),
                         probe),
              0);
    EXPECT_EQ(probe, std::string(c.codec) + "," + std::to_string(c.rate) + ",2\n");
  }
}

}  // namespace
