// Files from and for real peers: what sox and ffmpeg write loads exactly, and what Orbelle
// writes they read with the expected format and samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <random>

#include "TestSupport.h"
#include "audio/WaveFile.h"
#include "audio/WaveHeader.h"
#include "messages/LoadMessages.h"

namespace {

// The standard fixes the output of mt19937 for a given seed, so a failing case meets the same
// bytes on each run. Only the low 8 bits of each 32-bit output are kept.
std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 generator(seed);
  std::vector<uint8_t> bytes(count);
  for (auto& b : bytes) b = static_cast<uint8_t>(generator());
  return bytes;
}

// Floats on the 24-bit grid inside full scale, which every peer carries through unchanged.
template <class Float>
std::vector<uint8_t> GridFloats(size_t count, uint32_t seed) {
  // The vector holds count * sizeof(Float) bytes, so 1000 floats give 4000 bytes and 500 doubles
  // give the same.
  std::mt19937 generator(seed);
  // The range is that of a signed 24-bit integer, so the quotients run from -1.0 up to, but not
  // including, 1.0: -8388608 gives -1.0, 4194304 gives 0.5 and 8388607 gives just under 1.
  std::uniform_int_distribution<int32_t> step(-8388608, 8388607);
  std::vector<uint8_t> bytes(count * sizeof(Float));
  for (size_t k = 0; k < count; ++k) {
    // The division is done in double by a power of two and is exact. The result has at most 24
    // significant bits, which a float holds, so the cast does not round either.
    const Float x = static_cast<Float>(step(generator) / 8388608.0);
    // The bytes are copied in the host's order, while the raw formats the tests name for floats
    // (f32le, f64le) are little-endian, so the host must be little-endian too.
    std::memcpy(bytes.data() + k * sizeof(Float), &x, sizeof x);
  }
  return bytes;
}

// Picks the sample data for a case. Random bytes suit integer samples, where each bit pattern is a
// value; read as floats they would include NaNs, infinities and values far beyond full scale, so
// float cases take grid values.
enum class Fill { kRandomBytes, kGridFloat32, kGridFloat64 };

// The size is given in bytes whatever the fill, so a case can state one number: 4000 bytes become
// 1000 floats or 500 doubles. For the float fills it must be a multiple of 4 or 8, since the
// division drops a remainder and the result would be shorter than asked.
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

// googletest builds a new fixture for each test, so tests share neither folder nor reporter. The
// cases inside one test do share them and write over each other's files.
class PeerFilesTest : public ::testing::Test {
 protected:
  // Runs a peer's command line; a failure here means the set-up did not install it.
  void Peer(const std::string& commandLine) {
    std::string output;
    // A failed ASSERT_EQ returns from Peer alone, so the calling test runs on to its own checks.
    // The command and its output go into the message because the exit status alone does not tell
    // what went wrong.
    ASSERT_EQ(RunCommand(commandLine, output), 0) << commandLine << "\n" << output;
  }
  // Runs effect on the file at path, which it refuses as holding found, and gives the two
  // commands of the line after, which begins with hintStart.
  std::vector<std::string> HintedCommands(const std::string& effect, const std::string& path,
                                          const std::string& found, const std::string& hintStart) {
    const std::string out = folder.Path("out.wav");
    std::string output;
    // The checks here are EXPECT and not ASSERT, because googletest's fatal assertions work only
    // in functions that return void. A refusal means exit status 1 and no output file.
    EXPECT_EQ(RunCommand(std::string(ORBELLE_RENDER_PATH) + " " + effect + " " + ShellQuote(path) +
                             " " + ShellQuote(out),
                         output),
              1);
    EXPECT_FALSE(std::filesystem::exists(out));
    const size_t hint = output.find(hintStart);
    const std::string separator = " または ";
    // When the hint was not found, hint is npos and a search from there finds nothing either, so
    // the test below catches both cases.
    const size_t either = output.find(separator, hint);
    // The order matters: empty output has no hint, so back() is not reached on an empty string.
    // The early return keeps the substr calls below from starting at npos, and the empty list
    // makes the caller's loop run zero times.
    if (hint == std::string::npos || either == std::string::npos || output.back() != '\n') {
      ADD_FAILURE() << output;
      return {};
    }
    // The comparison covers everything before the hint, so an extra line or warning ahead of it
    // fails too.
    EXPECT_EQ(output.substr(0, hint), "orbelle-render: " + path +
                                          " は対応していない形式です\norbelle-render: " +
                                          "このファイルの形式: " + found + "\n");
    const size_t second = either + separator.size();
    // For output ending in hintStart, "A", the separator, "B" and a newline, this gives "A" and
    // "B". Positions and sizes are all in bytes, so the Japanese text needs no special care. The 1
    // subtracted takes off the final newline, which would otherwise become part of the second
    // command.
    return {output.substr(hint + hintStart.size(), either - hint - hintStart.size()),
            output.substr(second, output.size() - 1 - second)};
  }
  // ffmpeg decodes the file at wavPath to these samples (as raw rawFormat), and ffprobe names
  // its stream as "codec,rate,channels".
  void ExpectFfmpegReads(const std::string& wavPath, const std::string& rawFormat,
                         const std::vector<uint8_t>& samples, const std::string& stream) {
    const std::string ffmpegRaw = folder.Path("ffmpeg.raw");
    // The -y matters because ffmpeg.raw is used again by later cases, and ffmpeg does not
    // overwrite an existing file without it.
    Peer("ffmpeg -loglevel error -y -i " + ShellQuote(wavPath) + " -f " + rawFormat + " " +
         ShellQuote(ffmpegRaw));
    EXPECT_EQ(ReadFileBytes(ffmpegRaw), samples);
    std::string probe;
    // ffprobe prints the fields in its own order, not in the order asked for, which is why the
    // expected text is codec, rate, channels. With p=0 it leaves out the section name, so a line
    // reads "pcm_s16le,44100,2".
    ASSERT_EQ(RunCommand("ffprobe -v error -show_entries stream=channels,sample_rate,codec_name "
                         "-of csv=p=0 " +
                             ShellQuote(wavPath),
                         probe),
              0);
    EXPECT_EQ(probe, stream + "\n");
  }
  ScratchFolder folder;
  RecordingReporter reporter;
};

TEST_F(PeerFilesTest, PeerWrittenFilesLoadWithTheirHeaderAndSamples) {
  // Each size is a whole number of frames, as 6000 bytes of 24-bit stereo are 1000 frames. The
  // 3001 bytes of 8-bit mono are odd on purpose: RIFF then adds a pad byte that must not turn up
  // among the samples. The two ffmpeg 16-bit stereo rows differ in rate, and only the one at 96000
  // Hz gets an extensible header.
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
    // A new seed for each case means that a peer.wav left from the case before cannot match this
    // case's samples.
    const auto raw = Samples(c.fill, c.bytes, seed++);
    const std::string rawPath = folder.Path("in.raw");
    const std::string wavPath = folder.Path("peer.wav");
    WriteFileBytes(rawPath, raw);
    std::string command = c.tool;
    // The 2 is the length of the placeholder. Each command must hold both placeholders, since
    // replace throws std::out_of_range when find returns npos. Paths go in quoted, because a shell
    // splits the command line.
    command.replace(command.find("%1"), 2, ShellQuote(rawPath));
    command.replace(command.find("%2"), 2, ShellQuote(wavPath));
    Peer(command);
    CWaveBuffer wave;
    ASSERT_TRUE(LoadWave(wave, wavPath).Loaded()) << c.name;
    EXPECT_EQ(wave.Channels(), c.channels) << c.name;
    EXPECT_EQ(wave.SampleRate(), c.rate) << c.name;
    EXPECT_EQ(wave.BitsPerSample(), c.bits) << c.name;
    // Block align is the size of one frame in bytes: 2 channels of 24 bits give 2 * 24 / 8 = 6.
    EXPECT_EQ(wave.Format().blockAlign, c.channels * c.bits / 8) << c.name;
    EXPECT_EQ(wave.Kind() == SampleKind::kFloat, c.isFloat) << c.name;
    EXPECT_EQ(wave.IsExtensible(), c.extensibleMask != 0) << c.name;
    if (c.extensibleMask != 0) {
      EXPECT_EQ(wave.ChannelMask(), c.extensibleMask) << c.name;
    }
    // Comparing whole vectors checks the length as well as the contents, so a loaded pad byte or a
    // dropped last frame fails here.
    EXPECT_EQ(std::vector<uint8_t>(wave.Data(), wave.Data() + wave.ByteLength()), raw) << c.name;
  }
}

// Files whose samples a peer must decode (A-law, µ-law) or whose form is not RIFF (RF64, BW64)
// load with the samples that sox and ffmpeg both decode from them.
TEST_F(PeerFilesTest, CodedAndSixtyFourBitFilesLoadWhatThePeersDecode) {
  const struct {
    const char* name;
    const char* tool;  // %1 raw 16-bit input at 8000 Hz, %2 wav output
    int channels;
    int bits;
    const char* soxEncoding;  // how the peers decode it to raw
    const char* ffmpegFormat;
    bool bw64 = false;  // the id of the RF64 file the tool writes is changed to BW64
  } cases[] = {
      {"sox A-law mono", "sox -t raw -r 8000 -e signed -b 16 -c 1 %1 -e a-law %2", 1, 16,
       "-e signed -b 16", "s16le"},
      {"sox µ-law stereo", "sox -t raw -r 8000 -e signed -b 16 -c 2 %1 -e u-law %2", 2, 16,
       "-e signed -b 16", "s16le"},
      {"ffmpeg A-law stereo",
       "ffmpeg -loglevel error -y -f s16le -ar 8000 -ac 2 -i %1 -c:a pcm_alaw %2", 2, 16,
       "-e signed -b 16", "s16le"},
      {"ffmpeg µ-law mono",
       "ffmpeg -loglevel error -y -f s16le -ar 8000 -ac 1 -i %1 -c:a pcm_mulaw %2", 1, 16,
       "-e signed -b 16", "s16le"},
      {"ffmpeg RF64", "ffmpeg -loglevel error -y -f s16le -ar 8000 -ac 2 -i %1 -rf64 always %2", 2,
       16, "-e signed -b 16", "s16le"},
      {"ffmpeg RF64 of 24 bits",
       "ffmpeg -loglevel error -y -f s16le -ar 8000 -ac 2 -i %1 -c:a pcm_s24le -rf64 always %2", 2,
       24, "-e signed -b 24", "s24le"},
      {"BW64 made from ffmpeg's RF64",
       "ffmpeg -loglevel error -y -f s16le -ar 8000 -ac 1 -i %1 -rf64 always %2", 1, 16,
       "-e signed -b 16", "s16le", true},
      {"ffmpeg RIFF with room for ds64",
       "ffmpeg -loglevel error -y -f s16le -ar 8000 -ac 2 -i %1 -rf64 auto %2", 2, 16,
       "-e signed -b 16", "s16le"},
  };
  // Each case starts from 4800 random bytes, which are 2400 mono or 1200 stereo frames of 16 bits,
  // so one size fits each row.
  uint32_t seed = 40;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rawPath = folder.Path("in.raw");
    const std::string wavPath = folder.Path("peer.wav");
    WriteFileBytes(rawPath, RandomBytes(4800, seed++));
    std::string command = c.tool;
    command.replace(command.find("%1"), 2, ShellQuote(rawPath));
    command.replace(command.find("%2"), 2, ShellQuote(wavPath));
    Peer(command);
    std::vector<uint8_t> file = ReadFileBytes(wavPath);
    ASSERT_GE(file.size(), 4u);
    const std::string form(file.begin(), file.begin() + 4);
    // The expected form is read from the command itself: "-rf64 always" must give RF64 even for a
    // small file, while "-rf64 auto" stays RIFF at this size. A new row has to keep to this
    // wording.
    const bool rf64 = std::string(c.tool).find("always") != std::string::npos;
    EXPECT_EQ(form, rf64 ? "RF64" : "RIFF");
    if (c.bw64) {
      // Only the four id bytes change; the ds64 chunk and all that follows stay as ffmpeg wrote
      // them. This comes before the decoding below, so ffmpeg reads the BW64 file too.
      std::memcpy(file.data(), "BW64", 4);
      WriteFileBytes(wavPath, file);
    }

    const std::string soxRaw = folder.Path("sox.raw");
    const std::string ffmpegRaw = folder.Path("ffmpeg.raw");
    Peer("ffmpeg -loglevel error -y -i " + ShellQuote(wavPath) + " -f " + c.ffmpegFormat + " " +
         ShellQuote(ffmpegRaw));
    // The reference is what ffmpeg decodes from the file, not the raw input: A-law and µ-law lose
    // precision, and the 24-bit row turns 4800 bytes into 7200.
    const std::vector<uint8_t> decoded = ReadFileBytes(ffmpegRaw);
    // sox takes the file by its name's extension; BW64 it does not know.
    if (!c.bw64) {
      Peer("sox " + ShellQuote(wavPath) + " -t raw " + c.soxEncoding + " " + ShellQuote(soxRaw));
      EXPECT_EQ(ReadFileBytes(soxRaw), decoded);
    }

    CWaveBuffer wave;
    const LoadResult result = LoadWave(wave, wavPath);
    ASSERT_EQ(result.status, LoadStatus::Loaded);
    EXPECT_FALSE(result.endedBeforeDeclaredSize);
    EXPECT_EQ(wave.Channels(), c.channels);
    EXPECT_EQ(wave.SampleRate(), 8000u);
    // For A-law and µ-law this is the 16 bits of the decoded samples, not the 8 bits each sample
    // takes in the file.
    EXPECT_EQ(wave.BitsPerSample(), c.bits);
    EXPECT_EQ(wave.Kind(), SampleKind::kInteger);
    EXPECT_EQ(std::vector<uint8_t>(wave.Data(), wave.Data() + wave.ByteLength()), decoded);
  }
}

// A-law and µ-law render as the 16-bit PCM they decode to: orbelle-render writes, byte for
// byte, what it writes for the peer's 16-bit decoding of the same file, and says the same.
TEST_F(PeerFilesTest, CodedSourcesRenderAsTheirSixteenBitDecoding) {
  const std::string sourcePath = folder.Path("source.wav");
  // The two channels carry different tones, so swapped or merged channels would change the result.
  Peer("sox -n -r 11025 -b 16 -c 2 " + ShellQuote(sourcePath) + " synth 0.3 sine 440 sine 1250");
  for (const char* encoding : {"a-law", "u-law"}) {
    SCOPED_TRACE(encoding);
    const std::string coded = folder.Path("coded.wav");
    const std::string decoded = folder.Path("decoded.wav");
    Peer("sox " + ShellQuote(sourcePath) + " -e " + encoding + " " + ShellQuote(coded));
    Peer("sox " + ShellQuote(coded) + " -e signed -b 16 " + ShellQuote(decoded));
    for (const char* effect : {"hall-echo --input-level 200", "chorus", "wide-space"}) {
      std::string fromCoded;
      std::string fromDecoded;
      const std::string render = std::string(ORBELLE_RENDER_PATH) + " " + effect + " ";
      ASSERT_EQ(RunCommand(render + ShellQuote(coded) + " " + ShellQuote(folder.Path("a.wav")),
                           fromCoded),
                0)
          << fromCoded;
      ASSERT_EQ(RunCommand(render + ShellQuote(decoded) + " " + ShellQuote(folder.Path("b.wav")),
                           fromDecoded),
                0);
      // The two runs are given different input and output names, so their messages can be equal
      // only if they name neither file.
      EXPECT_EQ(fromCoded, fromDecoded) << effect;
      const std::vector<uint8_t> result = ReadFileBytes(folder.Path("a.wav"));
      EXPECT_EQ(result, ReadFileBytes(folder.Path("b.wav"))) << effect;
      // The highest offset read below is 34, in the two-byte field that ends at 36. With the
      // format chunk straight after the 12-byte RIFF header, its body starts at 20 with the format
      // tag, and the bits per sample lie 14 bytes further on. Both values fit in the low byte,
      // which comes first.
      ASSERT_GE(result.size(), 36u);
      EXPECT_EQ(result[20], kWaveFormatPcm) << effect;
      EXPECT_EQ(result[34], 16) << effect;
    }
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
    // The frames must be sized first, since ByteLength gives the amount of data to make: 1500
    // stereo frames of 24 bits are 9000 bytes. The rate serves merely as a handy seed.
    const auto samples = Samples(c.fill, result.ByteLength(), c.rate);
    std::copy(samples.begin(), samples.end(), result.Data());
    // The space in the name makes each peer command depend on the quoting of the path.
    const std::string wavPath = folder.Path("orbelle out.wav");
    ASSERT_TRUE(SaveWave(result, wavPath, reporter));

    const std::string soxRaw = folder.Path("sox.raw");
    Peer("sox " + ShellQuote(wavPath) + " -t raw " + c.soxEncoding + " " + ShellQuote(soxRaw));
    EXPECT_EQ(ReadFileBytes(soxRaw), samples);
    // For integers soxi puts a word for the signedness before "PCM", so only the end of the line
    // is compared, and "PCM" fits both the signed and the unsigned rows.
    const std::string encoding = c.kind == SampleKind::kFloat ? "Floating Point PCM" : "PCM";
    for (const auto& [option, expected] :
         {std::pair{"-c", std::string("2")}, std::pair{"-r", std::to_string(c.rate)},
          std::pair{"-b", std::to_string(c.bits)}, std::pair{"-e", encoding}}) {
      std::string info;
      // Both streams: a header sox only half understands draws a warning. It warns about
      // every extensible float header, ffmpeg's own included, and reads it rightly.
      ASSERT_EQ(
          RunCommand(std::string("soxi ") + option + " " + ShellQuote(wavPath) + " 2>&1", info), 0);
      // Compares the end of the output, newline included, so that warning lines before the answer
      // do not disturb it. For 44100 the last 6 bytes are taken. The min keeps the unsigned
      // subtraction from wrapping when the output is shorter than expected.
      EXPECT_EQ(info.substr(info.size() - std::min(info.size(), expected.size() + 1)),
                expected + "\n")
          << option;
      const bool soxAlwaysWarns = c.kind == SampleKind::kFloat && c.extensible;
      if (!soxAlwaysWarns) {
        EXPECT_EQ(info.find("WARN"), std::string::npos) << info;
      }
    }

    ExpectFfmpegReads(wavPath, c.ffmpegFormat, samples,
                      std::string(c.codec) + "," + std::to_string(c.rate) + ",2");
  }
}

// The RF64 header Orbelle writes past 4 GiB is one the peers read: the same header, its ds64
// sizes set to the few samples that follow, gives them the format and the samples.
TEST_F(PeerFilesTest, PeersReadTheRf64HeaderOrbelleWrites) {
  const struct {
    int bits;
    SampleKind kind;
    bool extensible;
    Fill fill;
    const char* soxEncoding;
    const char* ffmpegFormat;
    const char* codec;
  } cases[] = {
      {16, SampleKind::kInteger, false, Fill::kRandomBytes, "-e signed -b 16", "s16le",
       "pcm_s16le"},
      {24, SampleKind::kInteger, true, Fill::kRandomBytes, "-e signed -b 24", "s24le", "pcm_s24le"},
      {32, SampleKind::kFloat, false, Fill::kGridFloat32, "-e floating-point -b 32", "f32le",
       "pcm_f32le"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.codec);
    CWaveBuffer result;
    result.SetFormat(2, 48000, c.bits, c.kind);
    if (c.extensible) result.MakeExtensible(0x3);
    ASSERT_TRUE(result.ResizeFrames(1500));
    const auto samples = Samples(c.fill, result.ByteLength(), 5);
    // 5 << 30 is 5368709120, more than a 32-bit size can hold, so the header comes out as RF64.
    // The uint64_t is needed because the shift would overflow an int.
    std::vector<uint8_t> file =
        SavedWaveHeader(result.Format(), c.kind, result.ChannelMask(), uint64_t{5} << 30);
    ASSERT_EQ(std::string(file.begin(), file.begin() + 4), "RF64");
    // A RIFF size leaves out the 8 bytes of the form id and of the size field itself.
    const uint64_t riffSize = file.size() - 8 + samples.size();
    // The ds64 chunk starts at 12, after the form header, and its body at 20: the RIFF size, then
    // the data size at 28 and the frame count at 36, each 8 bytes. The uint64_t braces give the
    // three pairs one type, which the list in this loop needs.
    for (const auto& [at, value] :
         {std::pair{20, riffSize}, std::pair{28, uint64_t{samples.size()}},
          std::pair{36, uint64_t{1500}}}) {
      // Writes the value lowest byte first: 6000, which is 0x1770, becomes 70 17 and six zero
      // bytes.
      for (int k = 0; k < 8; ++k) file[at + k] = static_cast<uint8_t>(value >> (8 * k));
    }
    // The samples can follow directly because the header ends with the data chunk's own header.
    // Their sizes here (6000, 9000 and 12000 bytes) are even, so no pad byte is due.
    file.insert(file.end(), samples.begin(), samples.end());
    const std::string wavPath = folder.Path("rf64.wav");
    WriteFileBytes(wavPath, file);

    const std::string soxRaw = folder.Path("sox.raw");
    Peer("sox " + ShellQuote(wavPath) + " -t raw " + c.soxEncoding + " " + ShellQuote(soxRaw));
    EXPECT_EQ(ReadFileBytes(soxRaw), samples);
    ExpectFfmpegReads(wavPath, c.ffmpegFormat, samples, std::string(c.codec) + ",48000,2");
  }
}

// Writers to a pipe cannot go back to fill in the data size: the file declares a placeholder
// or the size the writer expected, and holds fewer bytes. A recording cut short does the same.
TEST_F(PeerFilesTest, FilesWrittenThroughAPipeOrCutShortLoadTheirSamples) {
  CWaveBuffer source;
  source.SetFormat(2, 8000, 16);
  // 1500 frames of 4 bytes make the 6000 bytes of data that the table below counts on.
  source.ResizeFrames(1500);
  const auto samples = RandomBytes(source.ByteLength(), 7);
  std::copy(samples.begin(), samples.end(), source.Data());
  const std::string sourcePath = folder.Path("source.wav");
  ASSERT_TRUE(SaveWave(source, sourcePath, reporter));
  const std::string endedEarlyNote =
      " はデータの宣言された長さより前で終わっています（ファイルにある分を使いました）\n";
  // The cat makes the peer's output a pipe, in which it cannot seek back. The two huge sizes are
  // placeholders and do not count as an early end; 6000 with less data does. In the last row 6041
  // bytes less a 44-byte header leave 5997, which is 1499 whole frames and one byte, so 5996 bytes
  // load.
  const struct {
    const char* name;
    const char* tool;  // %1 source, %2 the file it writes
    uint32_t declared;
    size_t bytes;
    bool endedEarly;
  } cases[] = {
      {"sox to a pipe", "sox %1 -t wav - | cat > %2", 6000, 6000, false},
      {"sox to a pipe from a raw stream",
       "sox -V1 %1 -t raw - | sox -V1 -t raw -r 8000 -e signed -b 16 -c 2 - -t wav - | cat > %2",
       0x7FFFF000, 6000, false},
      {"ffmpeg to a pipe", "ffmpeg -loglevel error -i %1 -f wav - | cat > %2", 0xFFFFFFFF, 6000,
       false},
      {"cut inside a frame", "head -c 6041 %1 > %2", 6000, 5996, true},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Path("piped.wav");
    std::string command = c.tool;
    command.replace(command.find("%1"), 2, ShellQuote(sourcePath));
    command.replace(command.find("%2"), 2, ShellQuote(path));
    Peer(command);
    const std::vector<uint8_t> file = ReadFileBytes(path);
    const std::vector<uint8_t> dataId = {'d', 'a', 't', 'a'};
    // The data chunk is searched for because its place varies: other chunks, such as ffmpeg's
    // LIST, may stand before it.
    const auto data = std::search(file.begin(), file.end(), dataId.begin(), dataId.end());
    // The id and the size field take 4 bytes each, and both must be there before the size is read.
    ASSERT_LE(data + 8, file.end()) << c.name;
    std::vector<uint8_t> declared;
    AppendLe32(declared, c.declared);
    EXPECT_EQ(std::vector<uint8_t>(data + 4, data + 8), declared) << c.name;

    CWaveBuffer wave;
    const LoadResult result = LoadWave(wave, path);
    ASSERT_EQ(result.status, LoadStatus::Loaded) << c.name;
    EXPECT_EQ(result.endedBeforeDeclaredSize, c.endedEarly) << c.name;
    // Whatever the declared size, the loaded bytes must be the start of the source's samples, cut
    // to whole frames.
    EXPECT_EQ(std::vector<uint8_t>(wave.Data(), wave.Data() + wave.ByteLength()),
              std::vector<uint8_t>(samples.begin(), samples.begin() + c.bytes))
        << c.name;

    std::string output;
    EXPECT_EQ(RunCommand(std::string(ORBELLE_RENDER_PATH) + " phase-invert " + ShellQuote(path) +
                             " " + ShellQuote(folder.Path("out.wav")),
                         output),
              0)
        << c.name;
    // The early end is only a note: the command still exits with 0. For the other rows,
    // placeholders included, it must print nothing at all.
    EXPECT_EQ(output, c.endedEarly ? "orbelle-render: " + path + endedEarlyNote : "") << c.name;
  }
}

// A refused format names what the file holds, and on the command line how to convert it; the
// commands given do turn it into a file that loads.
TEST_F(PeerFilesTest, UnsupportedFormatsSayWhatTheyHoldAndHowToConvertThem) {
  const std::string sourcePath = folder.Path("source.wav");
  Peer("sox -n -r 8000 -b 16 -c 2 " + ShellQuote(sourcePath) + " synth 0.05 sine 440");
  const struct {
    const char* soxOptions;
    const char* found;
  } cases[] = {
      {"-e ms-adpcm", "ADPCM"},
      {"-e ima-adpcm", "IMA ADPCM"},
  };
  // The space and the apostrophe test the program's own quoting: the commands it prints are run as
  // they stand, and a path put in unquoted would break them.
  const std::string path = folder.Path("peer's file.wav");
  // The suggested commands must write to this name, the source's name with "-16bit" before the
  // extension.
  const std::string converted = folder.Path("peer's file-16bit.wav");
  const std::string hintStart =
      "orbelle-render: sox か ffmpeg で 16 ビット PCM に変換すると使えます: ";
  for (const auto& c : cases) {
    Peer("sox " + ShellQuote(sourcePath) + " " + c.soxOptions + " " + ShellQuote(path));
    CWaveBuffer wave;
    const LoadResult result = LoadWave(wave, path);
    EXPECT_EQ(result.status, LoadStatus::UnsupportedFormat) << c.soxOptions;
    // The text for a failed load has neither the program's name in front nor the conversion hint;
    // those appear only in the command-line output that HintedCommands checks.
    EXPECT_EQ(LoadFailureText(result, path),
              path + " は対応していない形式です\nこのファイルの形式: " + c.found)
        << c.soxOptions;

    for (const std::string& command : HintedCommands("phase-invert", path, c.found, hintStart)) {
      // Without this the second command could pass on the file the first one made, and a command
      // that asks before overwriting would stop.
      std::filesystem::remove(converted);
      Peer(command);
      EXPECT_EQ(LoadWave(wave, converted).status, LoadStatus::Loaded) << command;
      EXPECT_EQ(wave.BitsPerSample(), 16) << command;
    }
  }
}

// Files of more than two channels as the peers write them are refused with their channel count,
// and either command the refusal gives mixes them down to a file that loads.
TEST_F(PeerFilesTest, MoreThanTwoChannelsAreRefusedWithAMixDownThatWorks) {
  const std::string sourcePath = folder.Path("source.wav");
  Peer("sox -n -r 8000 -b 16 -c 6 " + ShellQuote(sourcePath) + " synth 0.05 sine 440");
  // The found text gives the channel count first, then the coding, with a bit depth for PCM and
  // float but none for A-law. The 3-channel row shows that the count comes from the file and that
  // the refusal is not tied to six channels.
  const struct {
    const char* tool;  // %1 the 6-channel source, %2 the file tried
    const char* found;
  } cases[] = {
      {"sox %1 %2", "6 チャンネル・16 ビット PCM"},
      {"sox %1 -e a-law %2", "6 チャンネル・A-law"},
      {"sox %1 -e float -b 32 %2", "6 チャンネル・32 ビット浮動小数点"},
      {"sox %1 -c 3 -b 24 %2", "3 チャンネル・24 ビット PCM"},
      {"ffmpeg -loglevel error -y -i %1 -c:a pcm_s24le -ar 96000 %2",
       "6 チャンネル・24 ビット PCM"},
  };
  const std::string path = folder.Path("peer's file.wav");
  // Mixing down uses its own suffix, "-stereo", where the format conversion uses "-16bit".
  const std::string mixed = folder.Path("peer's file-stereo.wav");
  const std::string hintStart = "orbelle-render: sox か ffmpeg でステレオにまとめると使えます: ";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tool);
    std::string command = c.tool;
    command.replace(command.find("%1"), 2, ShellQuote(sourcePath));
    command.replace(command.find("%2"), 2, ShellQuote(path));
    Peer(command);
    for (const std::string& mixDown : HintedCommands("surround", path, c.found, hintStart)) {
      // As with the conversions, each of the two commands has to make the file by itself.
      std::filesystem::remove(mixed);
      Peer(mixDown);
      CWaveBuffer wave;
      EXPECT_EQ(LoadWave(wave, mixed).status, LoadStatus::Loaded) << mixDown;
      // Loading alone would not show how many channels are left, so the count is checked as well.
      EXPECT_EQ(wave.Channels(), 2) << mixDown;
    }
  }
}

}  // namespace
