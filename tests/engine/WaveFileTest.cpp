// Loading and saving RIFF WAVE files: accepted layouts, refusals with their messages, and
// saving that never leaves a damaged or stray file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "language/Language.h"
#include "messages/LoadMessages.h"

namespace {

// Runs LoadWave, LoadWaveFromMemory and SaveWave on files built chunk by chunk in a scratch
// folder. Loading is judged by its LoadResult, by the text LoadFailureText makes from it and by
// the bytes left in the wave; saving by its return value, the reporter's messages and what lies in
// the folder afterwards. Some tests change state of the whole process, the program language or the
// file-size limit, and put it back before they end, since later tests rely on it. Several read
// Linux's /proc to see system calls or open files. The samples here make four frames in 16-bit
// mono but two in stereo.
const std::vector<uint8_t> kFourFrames = {1, 0, 2, 0, 3, 0, 4, 0};

// The block align is taken as given and not worked out from channels and bits, so that headers
// which contradict themselves can be built. The byte rate follows from it as rate * block. The
// body is 16 bytes long.
std::vector<uint8_t> FormatBody16(uint16_t tag, int channels, uint32_t rate, uint16_t block,
                                  uint16_t bits) {
  std::vector<uint8_t> body;
  AppendLe16(body, tag);
  AppendLe16(body, static_cast<uint32_t>(channels));
  AppendLe32(body, rate);
  AppendLe32(body, rate * block);
  AppendLe16(body, block);
  AppendLe16(body, bits);
  return body;
}

// Builds a 40-byte format body: the 16 bytes of the plain form under tag 0xFFFE, a 2-byte
// extension size and the 22 bytes it announces.
std::vector<uint8_t> ExtensibleBody(int channels, uint32_t rate, int bits, uint16_t subFormat) {
  std::vector<uint8_t> body =
      FormatBody16(0xFFFE, channels, rate, static_cast<uint16_t>(channels * bits / 8),
                   static_cast<uint16_t>(bits));
  // The size of what follows: 2 bytes of valid bits, 4 of channel mask and 16 of sub-format.
  AppendLe16(body, 22);
  AppendLe16(body, static_cast<uint32_t>(bits));
  AppendLe32(body, 3);
  // These two bytes and the fixed tail make up the 16-byte sub-format identifier. The tag sits in
  // front, so 1 stands for PCM and 3 for float, as in a plain header.
  AppendLe16(body, subFormat);
  const uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  body.insert(body.end(), std::begin(tail), std::end(tail));
  return body;
}

// GoogleTest builds a new fixture for each test, so the folder, the messages and the wave start
// out empty and the folder goes away with the test.
class WaveFileTest : public ::testing::Test {
 protected:
  // With the default name a loop writes its rows over the same in.wav, so a row has to be done
  // with the file before the next one is written.
  std::string Write(const std::vector<uint8_t>& bytes, const std::string& name = "in.wav") {
    const std::string path = folder.Path(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  ScratchFolder folder;
  RecordingReporter reporter;
  CWaveBuffer wave;
};

// The read system calls this process has made, as the kernel counts them.
uint64_t ReadCallsSoFar() {
  std::ifstream io("/proc/self/io");
  std::string name;
  uint64_t value = 0;
  // The file holds lines such as "syscr: 123", so the name is compared with its colon. Reading it
  // costs a few read calls itself, which is why callers compare two counts against a wide bound.
  while (io >> name >> value) {
    if (name == "syscr:") return value;
  }
  // ADD_FAILURE marks the test as failed without leaving it, so the 0 returned below cannot let a
  // comparison pass unnoticed.
  ADD_FAILURE() << "no read count in /proc/self/io";
  return 0;
}

// The zero-filled rows use 4096 bytes, a multiple of 8: zero bytes read as empty chunks with
// 8-byte headers, so the search arrives exactly at the real chunk after 512 of them.
TEST_F(WaveFileTest, AcceptedLayoutsLoadHeaderAndSamples) {
  const auto pcm = PcmFormatBody(1, 8000, 16);
  std::vector<uint8_t> eighteen = pcm;
  // The 18-byte form ends with an extension size, here 0.
  AppendLe16(eighteen, 0);
  // The body is 15 bytes, an odd length, so this chunk too is followed by a pad byte that the walk
  // to the data chunk must step over.
  std::vector<uint8_t> list = {'I', 'N', 'F', 'O', 'I', 'S', 'F', 'T', 3, 0, 0, 0, 'a', 'b', 0};
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"canonical", RiffWave(Concat({Chunk("fmt ", pcm), Chunk("data", kFourFrames)}))},
      {"18-byte format", RiffWave(Concat({Chunk("fmt ", eighteen), Chunk("data", kFourFrames)}))},
      {"extensible PCM", RiffWave(Concat({Chunk("fmt ", ExtensibleBody(1, 8000, 16, 1)),
                                          Chunk("data", kFourFrames)}))},
      {"LIST between",
       RiffWave(Concat({Chunk("fmt ", pcm), Chunk("LIST", list), Chunk("data", kFourFrames)}))},
      {"odd chunk with pad", RiffWave(Concat({Chunk("fmt ", pcm), Chunk("junk", {1, 2, 3}),
                                              Chunk("data", kFourFrames)}))},
      {"chunk before RIFF",
       Concat({Chunk("JUNK", {9, 9}),
               RiffWave(Concat({Chunk("fmt ", pcm), Chunk("data", kFourFrames)}))})},
      {"zero bytes before RIFF",
       Concat({std::vector<uint8_t>(4096, 0),
               RiffWave(Concat({Chunk("fmt ", pcm), Chunk("data", kFourFrames)}))})},
      {"zero bytes inside WAVE before the format",
       RiffWave(Concat(
           {std::vector<uint8_t>(4096, 0), Chunk("fmt ", pcm), Chunk("data", kFourFrames)}))},
  };
  for (const auto& c : cases) {
    CWaveBuffer loaded;
    const std::string path = Write(c.file);
    ASSERT_EQ(LoadWave(loaded, path).status, LoadStatus::Loaded) << c.name;
    const std::vector<uint8_t> file = ReadFileBytes(path);
    // Loading into the same wave replaces the first result, so the checks below look at what came
    // from memory.
    ASSERT_EQ(LoadWaveFromMemory(loaded, file.data(), file.size()).status, LoadStatus::Loaded)
        << c.name;
    EXPECT_EQ(loaded.Channels(), 1) << c.name;
    EXPECT_EQ(loaded.SampleRate(), 8000u) << c.name;
    EXPECT_EQ(loaded.FrameCount(), 4u) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(loaded.Data(), loaded.Data() + 8), kFourFrames) << c.name;
  }
}

// Samples left in the file's pages read as a copy of them does, wherever the data chunk lies;
// growing such a wave moves its bytes to memory of its own, which can then be written.
TEST_F(WaveFileTest, SamplesMappedFromTheFileEqualACopyAndMoveOutToGrow) {
  // Stereo at 16 bits makes a frame of 4 bytes. With a junk chunk of 2 bytes the data starts at 12
  // + 24 + 10 + 8 = 54, so neither a frame nor a 4-byte word is aligned there; in the canonical
  // file it starts at 44.
  const auto pcm = PcmFormatBody(2, 8000, 16);
  std::vector<uint8_t> long16(3 << 20);
  // k * 7 alone repeats every 256 bytes and would make all 4 KiB pages alike. Adding k / 4096
  // makes a page differ from its neighbours, so pages mapped in the wrong place show up.
  for (size_t k = 0; k < long16.size(); ++k) long16[k] = static_cast<uint8_t>(k * 7 + k / 4096);
  const struct {
    const char* name;
    std::vector<uint8_t> file;
  } cases[] = {
      {"canonical, pages long", RiffWave(Concat({Chunk("fmt ", pcm), Chunk("data", long16)}))},
      {"data at an offset of 2 mod 4",
       RiffWave(Concat({Chunk("fmt ", pcm), Chunk("junk", {1, 2}), Chunk("data", kFourFrames)}))},
      {"odd chunk with pad", RiffWave(Concat({Chunk("fmt ", pcm), Chunk("junk", {1, 2, 3}),
                                              Chunk("data", kFourFrames)}))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write(c.file);
    CWaveBuffer copied;
    ASSERT_TRUE(LoadWave(copied, path).Loaded());
    // Declared inside the loop, so the mapping is gone before the next row writes over the same
    // file.
    CWaveBuffer mapped;
    ASSERT_TRUE(LoadWave(mapped, path, LoadInto::FileMap).Loaded());
    EXPECT_TRUE(reporter.messages.empty());
    ASSERT_EQ(mapped.ByteLength(), copied.ByteLength());
    EXPECT_EQ(mapped.FrameCount(), copied.FrameCount());
    EXPECT_EQ(std::memcmp(mapped.Data(), copied.Data(), copied.ByteLength()), 0);
    const uint32_t frames = mapped.FrameCount();
    // Growing needs room that the file's pages do not have, so the samples move to the wave's own
    // memory here. The store further down relies on this step having come first.
    ASSERT_TRUE(mapped.ResizeFrames(frames + 2));
    EXPECT_EQ(std::memcmp(mapped.Data(), copied.Data(), copied.ByteLength()), 0);
    // The second of the two added frames, which must be silent and not show bytes that follow the
    // data.
    EXPECT_EQ(FrameOf(mapped, frames + 1), (std::vector<int32_t>{0, 0}));
    mapped.PutSample(0, -2, 3);
    EXPECT_EQ(FrameOf(mapped, 0), (std::vector<int32_t>{-2, -2}));
    // Maps the file again over a wave that owns its memory, then copies over one that is mapped,
    // so both changes of ownership are passed through.
    ASSERT_TRUE(LoadWave(mapped, path, LoadInto::FileMap).Loaded());
    ASSERT_TRUE(LoadWave(mapped, path).Loaded());
    EXPECT_EQ(std::memcmp(mapped.Data(), copied.Data(), copied.ByteLength()), 0);
  }
}

TEST_F(WaveFileTest, RefusedFilesGiveThePathAndTheirReason) {
  const auto pcm = PcmFormatBody(1, 8000, 16);
  const std::string kNotWave = " はWAVファイルではありません";
  const std::string kStructure = " のファイルの構造が異常です";
  const std::string kUnsupported = " は対応していない形式です\nこのファイルの形式: ";
  // The data chunk is a good one in these rows, so it is the format body that decides the refusal.
  auto withFormat = [&](const std::vector<uint8_t>& body) {
    return RiffWave(Concat({Chunk("fmt ", body), Chunk("data", kFourFrames)}));
  };
  std::vector<uint8_t> otherGuid = ExtensibleBody(1, 8000, 16, 1);
  // Changes one bit in the last byte of the sub-format while its leading tag still says PCM, so
  // the whole identifier has to be compared and not just the first two bytes.
  otherGuid.back() ^= 1;
  std::vector<uint8_t> ambisonic = ExtensibleBody(6, 8000, 16, 1);
  const uint8_t ambisonicGuid[] = {0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xD3, 0x11,
                                   0x86, 0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00};
  // The sub-format is the last 16 bytes of the 40-byte body, so this replaces it and leaves
  // channels, rate and bits as they were.
  std::copy(std::begin(ambisonicGuid), std::end(ambisonicGuid), ambisonic.end() - 16);
  std::vector<uint8_t> shortExtensible = otherGuid;
  // One byte short of the 40 that hold a complete sub-format. The loader can then name nothing but
  // the outer tag, and the text says 0xFFFE.
  shortExtensible.resize(39);
  // The same file with every number big-endian, as a big-endian writer lays it out.
  const std::vector<uint8_t> bigEndian = {
      'R', 'I', 'F', 'X', 0, 0, 0, 44, 'W',  'A',  'V', 'E', 'f',  'm',  't', ' ', 0, 0,
      0,   16,  0,   1,   0, 1, 0, 0,  0x1F, 0x40, 0,   0,   0x3E, 0x80, 0,   2,   0, 16,
      'd', 'a', 't', 'a', 0, 0, 0, 8,  0,    1,    0,   2,   0,    3,    0,   4};
  // Where a header has several faults, the rows also fix what the text mentions: more than two
  // channels are named before the encoding, and 16-bit A-law is reported without its bits. The
  // 20-bit row has a block of 3 bytes, which fits its samples, so it is refused for the width
  // alone. In the row off the chunk steps, 4100 is 512 * 8 + 4, so the walk goes from 4096
  // straight into the middle of the RIFF header.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    LoadStatus status;
    std::string suffix;
  } cases[] = {
      {"text file",
       {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'},
       LoadStatus::NotWave,
       kNotWave},
      {"empty file", {}, LoadStatus::NotWave, kNotWave},
      {"RIFF of another form", Concat({{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}}),
       LoadStatus::NotWave, kNotWave},
      {"RIFF behind zero bytes off the chunk steps",
       Concat({std::vector<uint8_t>(4100, 0),
               RiffWave(Concat({Chunk("fmt ", pcm), Chunk("data", kFourFrames)}))}),
       LoadStatus::NotWave, kNotWave},
      {"no format chunk", RiffWave(Chunk("data", kFourFrames)), LoadStatus::BadStructure,
       kStructure},
      {"format after data", RiffWave(Concat({Chunk("data", kFourFrames), Chunk("fmt ", pcm)})),
       LoadStatus::BadStructure, kStructure},
      {"no data chunk", RiffWave(Chunk("fmt ", pcm)), LoadStatus::BadStructure, kStructure},
      {"file ends inside format", Concat({{'R', 'I', 'F', 'F', 20,  0,  0, 0, 'W', 'A', 'V',
                                           'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,   1,   0}}),
       LoadStatus::BadStructure, kStructure},
      {"block align 0", withFormat(FormatBody16(1, 1, 8000, 0, 16)), LoadStatus::UnsupportedFormat,
       kUnsupported + "1 チャンネル 16 ビット PCM でブロック長 0 バイト（2 バイトのはず）"},
      {"20 bits", withFormat(FormatBody16(1, 1, 8000, 3, 20)), LoadStatus::UnsupportedFormat,
       kUnsupported + "20 ビット PCM"},
      {"64-bit integers", withFormat(FormatBody16(1, 1, 8000, 8, 64)),
       LoadStatus::UnsupportedFormat, kUnsupported + "64 ビット PCM"},
      {"6 channels of ADPCM", withFormat(FormatBody16(2, 6, 8000, 1536, 4)),
       LoadStatus::UnsupportedFormat, kUnsupported + "6 チャンネル・ADPCM"},
      {"4 bits", withFormat(FormatBody16(1, 1, 8000, 1, 4)), LoadStatus::UnsupportedFormat,
       kUnsupported + "4 ビット PCM"},
      {"0 channels", withFormat(FormatBody16(1, 0, 8000, 0, 16)), LoadStatus::UnsupportedFormat,
       kUnsupported + "0 チャンネル"},
      {"block align mismatch", withFormat(FormatBody16(1, 2, 8000, 2, 16)),
       LoadStatus::UnsupportedFormat,
       kUnsupported + "2 チャンネル 16 ビット PCM でブロック長 2 バイト（4 バイトのはず）"},
      {"float tag", withFormat(FormatBody16(3, 1, 8000, 2, 16)), LoadStatus::UnsupportedFormat,
       kUnsupported + "16 ビット浮動小数点"},
      {"24-bit float", withFormat(FormatBody16(3, 1, 8000, 3, 24)), LoadStatus::UnsupportedFormat,
       kUnsupported + "24 ビット浮動小数点"},
      {"extensible float", withFormat(ExtensibleBody(1, 8000, 16, 3)),
       LoadStatus::UnsupportedFormat, kUnsupported + "16 ビット浮動小数点"},
      {"extensible of an unknown sub-format", withFormat(otherGuid), LoadStatus::UnsupportedFormat,
       kUnsupported + "サブフォーマット {00000001-0000-0010-8000-00AA00389B70} の拡張形式"},
      {"6 channels of an unknown sub-format", withFormat(ambisonic), LoadStatus::UnsupportedFormat,
       kUnsupported +
           "6 チャンネル・サブフォーマット {00000001-0721-11D3-8644-C8C1CA000000} の拡張形式"},
      {"extensible too short for its sub-format", withFormat(shortExtensible),
       LoadStatus::UnsupportedFormat, kUnsupported + "形式タグ 0xFFFE"},
      {"3 channels of 16-bit PCM", withFormat(FormatBody16(1, 3, 8000, 6, 16)),
       LoadStatus::UnsupportedFormat, kUnsupported + "3 チャンネル・16 ビット PCM"},
      {"6 channels of 64-bit float", withFormat(ExtensibleBody(6, 8000, 64, 3)),
       LoadStatus::UnsupportedFormat, kUnsupported + "6 チャンネル・64 ビット浮動小数点"},
      {"6 channels of µ-law", withFormat(FormatBody16(7, 6, 8000, 6, 8)),
       LoadStatus::UnsupportedFormat, kUnsupported + "6 チャンネル・µ-law"},
      {"big-endian form", bigEndian, LoadStatus::UnsupportedFormat,
       kUnsupported + "ビッグエンディアンの WAV (RIFX)"},
      {"big-endian form of another type",
       Concat({{'R', 'I', 'F', 'X', 0, 0, 0, 4, 'A', 'V', 'I', ' '}}), LoadStatus::NotWave,
       kNotWave},
      {"16-bit A-law", withFormat(FormatBody16(6, 1, 8000, 2, 16)), LoadStatus::UnsupportedFormat,
       kUnsupported + "A-law"},
      {"µ-law of 40000 channels, too wide a frame once widened",
       withFormat(FormatBody16(7, 40000, 8000, 40000, 8)), LoadStatus::UnsupportedFormat,
       kUnsupported + "40000 チャンネル・µ-law"},
      {"RF64 without its ds64 chunk",
       Concat({{'R', 'F', '6', '4', 0xFF, 0xFF, 0xFF, 0xFF, 'W', 'A', 'V', 'E'},
               Chunk("fmt ", pcm),
               Chunk("data", kFourFrames)}),
       LoadStatus::BadStructure, kStructure},
      {"ADPCM", withFormat(FormatBody16(2, 1, 8000, 256, 4)), LoadStatus::UnsupportedFormat,
       kUnsupported + "ADPCM"},
      {"another tag", withFormat(FormatBody16(0x1234, 1, 8000, 2, 16)),
       LoadStatus::UnsupportedFormat, kUnsupported + "形式タグ 0x1234"},
      {"rate 0", withFormat(FormatBody16(1, 1, 0, 2, 16)), LoadStatus::UnsupportedFormat,
       kUnsupported + "サンプリング周波数 0 Hz"},
      {"rate too high", withFormat(FormatBody16(1, 1, kMaxSampleRate + 1, 2, 16)),
       LoadStatus::UnsupportedFormat, kUnsupported + "サンプリング周波数 42949673 Hz"},
      {"short format chunk", withFormat(std::vector<uint8_t>(pcm.begin(), pcm.begin() + 14)),
       LoadStatus::UnsupportedFormat, kUnsupported + "14 バイトしかない形式チャンク"},
  };
  for (const auto& c : cases) {
    const std::string path = Write(c.file);
    const LoadResult result = LoadWave(wave, path);
    EXPECT_EQ(result.status, c.status) << c.name;
    // The text begins with the path, so the rows hold just what comes after it.
    EXPECT_EQ(LoadFailureText(result, path), path + c.suffix) << c.name;
    // A file held in memory must be refused for the same reason as the one on disk.
    EXPECT_EQ(LoadWaveFromMemory(wave, c.file.data(), c.file.size()).status, c.status) << c.name;
  }
}

TEST_F(WaveFileTest, TheTextsSpeakEnglishUnderAnEnglishLocale) {
  // The language belongs to the whole process, not to the fixture, and the other tests expect
  // Japanese texts.
  SetProgramLanguage(Language::English);
  const std::string path = "/music/song.wav";
  // The block align of 18 is 6 channels * 3 bytes, as 20 bits take up three whole bytes.
  WaveFormat sixChannels20{.formatTag = 1,
                           .channels = 6,
                           .samplesPerSec = 48000,
                           .avgBytesPerSec = 0,
                           .blockAlign = 18,
                           .bitsPerSample = 20};
  const WaveFormat sixChannels16{.formatTag = 1,
                                 .channels = 6,
                                 .samplesPerSec = 48000,
                                 .avgBytesPerSec = 576000,
                                 .blockAlign = 12,
                                 .bitsPerSample = 16};
  const WaveFormat stereo16{.formatTag = 1,
                            .channels = 2,
                            .samplesPerSec = 48000,
                            .avgBytesPerSec = 192000,
                            .blockAlign = 4,
                            .bitsPerSample = 16};
  // Lengths and sizes can be checked by hand. 48000 * 3661 frames are 1:01:01 and, at 4 bytes a
  // frame, 702,912,000 bytes, shown as 703.0 MB. 2^32 frames at 48000 Hz are 89478.5 seconds,
  // shown rounded up as 24:51:19, while the limit of 89475.9 seconds is rounded down to 24:51:15.
  // A file just over the limit therefore does not appear to fit.
  const struct {
    LoadResult result;
    std::string text;
  } cases[] = {
      {{.status = LoadStatus::NotWave}, "/music/song.wav is not a WAV file"},
      {{.status = LoadStatus::NoData}, "/music/song.wav has no sound data"},
      {{.status = LoadStatus::OutOfMemory, .format = stereo16, .frames = 48000 * 3661},
       "There is not enough memory to read /music/song.wav\n"
       "Its 1:01:01 of sound need 703.0 MB of memory: the file is too long for the memory this "
       "program can get"},
      {{.status = LoadStatus::TooLong,
        .format = stereo16,
        .frames = uint64_t{1} << 32,
        .maxFrames = MaxSourceFrames(stereo16)},
       "/music/song.wav is too long to be processed\n"
       "It is 24:51:19 long; at most 24:51:15 can be processed"},
      {{.status = LoadStatus::UnsupportedFormat,
        .problem = FormatProblem::SampleWidth,
        .encoding = 1,
        .format = sixChannels20},
       "/music/song.wav is in a format that is not supported\n"
       "The file holds 6 channels of 20-bit PCM"},
      {{.status = LoadStatus::UnsupportedFormat,
        .problem = FormatProblem::Channels,
        .encoding = 1,
        .format = sixChannels16},
       "/music/song.wav is in a format that is not supported\n"
       "The file holds 6 channels of 16-bit PCM"},
      {{.status = LoadStatus::UnsupportedFormat,
        .problem = FormatProblem::SubFormat,
        .encoding = 0xFFFE,
        .format = stereo16,
        .subFormat = {0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xD3, 0x11, 0x86, 0x44, 0xC8, 0xC1, 0xCA,
                      0x00, 0x00, 0x00}},
       "/music/song.wav is in a format that is not supported\n"
       "The file holds the extensible format of sub-format {00000001-0721-11D3-8644-C8C1CA000000}"},
      {{.status = LoadStatus::UnsupportedFormat, .problem = FormatProblem::BigEndian},
       "/music/song.wav is in a format that is not supported\n"
       "The file holds a big-endian WAV (RIFX)"},
  };
  for (const auto& c : cases) EXPECT_EQ(LoadFailureText(c.result, path), c.text);
  // Rows 4 and 5 are picked by their position, the refused width and the refused channel count, so
  // a row added above them has to move these numbers. The first hint reduces the bits and the
  // second mixes down the channels, and the new file's name says which.
  EXPECT_EQ(ConversionHint(cases[4].result, path),
            "Converted to 16-bit PCM by sox or ffmpeg it can be used: sox '/music/song.wav' -b 16 "
            "'/music/song-16bit.wav' or ffmpeg -i '/music/song.wav' -c:a pcm_s16le "
            "'/music/song-16bit.wav'");
  EXPECT_EQ(ConversionHint(cases[5].result, path),
            "Mixed down to stereo by sox or ffmpeg it can be used: sox '/music/song.wav' -c 2 "
            "'/music/song-stereo.wav' or ffmpeg -i '/music/song.wav' -ac 2 "
            "'/music/song-stereo.wav'");
  // The loop and the hint checks use EXPECT, which carries on after a failure, so this line is
  // reached. An ASSERT would return early and leave the tests that follow in English.
  SetProgramLanguage(Language::Japanese);
}

TEST_F(WaveFileTest, MissingFileAndFolderCannotBeOpened) {
  // On Linux a folder can be opened for reading like a file and fails just when it is read, so a
  // successful open is not enough for the loader to go on.
  for (const std::string& path : {folder.Path("missing.wav"), folder.Root().string()}) {
    const LoadResult result = LoadWave(wave, path);
    EXPECT_EQ(result.status, LoadStatus::CannotOpen);
    EXPECT_EQ(LoadFailureText(result, path), path + " を開くことができません");
  }
}

TEST_F(WaveFileTest, EmptyDataChunkIsNoDataAndLeavesNoSamples) {
  // Puts samples of another format into the wave first, so that leftovers would be seen.
  FillWave(wave, 1, 8000, 16, {1, 2, 3});
  const auto file =
      RiffWave(Concat({Chunk("fmt ", PcmFormatBody(2, 22050, 8)), Chunk("data", {})}));
  const std::string path = Write(file);
  const LoadResult result = LoadWave(wave, path);
  EXPECT_EQ(result.status, LoadStatus::NoData);
  EXPECT_EQ(LoadFailureText(result, path), path + " には音声データがありません");
  EXPECT_EQ(wave.ByteLength(), 0u);
  // The new format is taken over even though the load ends in NoData.
  EXPECT_EQ(wave.SampleRate(), 22050u);
}

// A declared data size past the end of the file: a writer to a pipe that could not go back,
// or a recording cut short. What the file holds loads, in whole frames.
TEST_F(WaveFileTest, DataRunningPastTheEndLoadsWhatTheFileHolds) {
  const std::vector<uint8_t> sixFrames = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};
  // Writes the data chunk by hand, because its declared size has to differ from the bytes that
  // follow it.
  auto declaring = [](uint32_t channels, uint32_t size, const std::vector<uint8_t>& held) {
    std::vector<uint8_t> data = {'d', 'a', 't', 'a'};
    AppendLe32(data, size);
    data.insert(data.end(), held.begin(), held.end());
    return RiffWave(
        Concat({Chunk("fmt ", PcmFormatBody(static_cast<int>(channels), 8000, 16)), data}));
  };
  // The bytes held are cut down to whole frames: 5 bytes of 16-bit mono load as 4, and 3 bytes of
  // stereo as none, which is NoData. The two placeholder sizes mean that the length was unknown,
  // so endedEarly stays false for them, while a claim like 0x70000000 counts as a file cut short.
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    LoadStatus status;
    size_t bytes;  // the leading bytes of sixFrames that load
    bool endedEarly;
  } cases[] = {
      {"cut inside the last frame", declaring(1, 12, {1, 0, 2, 0, 3}), LoadStatus::Loaded, 4, true},
      {"cut after a whole frame", declaring(2, 12, {1, 0, 2, 0, 3, 0, 4, 0}), LoadStatus::Loaded, 8,
       true},
      {"the placeholder of FFmpeg", declaring(2, 0xFFFFFFFF, sixFrames), LoadStatus::Loaded, 12,
       false},
      {"the placeholder of SoX", declaring(2, 0x7FFFF000, sixFrames), LoadStatus::Loaded, 12,
       false},
      {"a claim of 1.75 GiB", declaring(2, 0x70000000, sixFrames), LoadStatus::Loaded, 12, true},
      // The result of 3 GiB of mono could not be saved; twelve bytes can.
      {"a claim too long to process", declaring(1, 0xC0000000, sixFrames), LoadStatus::Loaded, 12,
       true},
      {"nothing after the header", declaring(2, 8, {}), LoadStatus::NoData, 0, false},
      {"less than one frame", declaring(2, 8, {1, 0, 2}), LoadStatus::NoData, 0, false},
  };
  for (const auto& c : cases) {
    // A previous wave of three samples shows whether an old length or old bytes survive the load.
    FillWave(wave, 1, 8000, 16, {7, 8, 9});
    const LoadResult result = LoadWave(wave, Write(c.file));
    EXPECT_EQ(result.status, c.status) << c.name;
    EXPECT_EQ(result.endedBeforeDeclaredSize, c.endedEarly) << c.name;
    // Has to stop the test on a mismatch, since the next check reads c.bytes bytes from the wave.
    ASSERT_EQ(wave.ByteLength(), c.bytes) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(wave.Data(), wave.Data() + c.bytes),
              std::vector<uint8_t>(sixFrames.begin(), sixFrames.begin() + c.bytes))
        << c.name;
  }
}

// Frame counts are 32 bits: a source whose result, with the longest echo, would pass 2^32 - 1
// frames is refused, with its length (rounded up) and the limit (rounded down) at its rate.
TEST_F(WaveFileTest, SourcePastTheFrameLimitIsRefusedWithItsLength) {
  // Mono 8-bit, a frame a byte: nearly 4 GiB of data. The file holds them (sparse), so its size
  // is no excuse.
  std::vector<uint8_t> dataHeader = {'d', 'a', 't', 'a'};
  // 4294967040 frames at 44100 Hz are 97391.5 seconds, which round up to 27:03:12. The limit of
  // 4294852635 frames is 97388.9 seconds and rounds down to 27:03:08.
  AppendLe32(dataHeader, 0xFFFFFF00u);
  const std::string path =
      Write(RiffWave(Concat({Chunk("fmt ", PcmFormatBody(1, 44100, 8)), dataHeader})));
  // The headers take 12 + 24 + 8 = 44 bytes. truncate extends the file to its declared end without
  // writing the data, so the test needs hardly any disk space.
  ASSERT_EQ(truncate(path.c_str(), 44 + off_t{0xFFFFFF00u}), 0);
  const LoadResult result = LoadWave(wave, path);
  EXPECT_EQ(result.status, LoadStatus::TooLong);
  EXPECT_EQ(result.frames, 0xFFFFFF00u);
  EXPECT_EQ(LoadFailureText(result, path),
            path +
                " は長すぎるため処理できません\n長さは 27:03:12 で、処理できるのは 27:03:08 "
                "までです");
  // 2.6 s of echo at 44100 Hz is 114660 frames.
  WaveFormat format{};
  format.samplesPerSec = 44100;
  // The limit is one of frames, so the sample width must not move it. The checks below take the
  // last length that fits and the one a single frame longer.
  for (int bits : {8, 16, 32}) {
    format.bitsPerSample = static_cast<uint16_t>(bits);
    EXPECT_EQ(MaxSourceFrames(format), UINT32_MAX - 114'660u) << bits;
    EXPECT_TRUE(ResultFitsFor(format, UINT32_MAX - 114'660u)) << bits;
    EXPECT_FALSE(ResultFitsFor(format, UINT32_MAX - 114'659u)) << bits;
  }
}

// The chunk search reads through a window: walking zero bytes, which read as chunks of
// size 0 eight bytes apart, takes a read per window, not one per chunk.
TEST_F(WaveFileTest, ZeroFilledFilesAreSearchedWithFewReads) {
  const auto canonical =
      RiffWave(Concat({Chunk("fmt ", PcmFormatBody(1, 8000, 16)), Chunk("data", kFourFrames)}));
  constexpr off_t kZeroBytes = off_t{1} << 23;
  // Builds a file that begins with offset zero bytes, either written out or left as a hole,
  // followed by a valid WAVE file. The kind is part of the name, since the same offset is used
  // both ways.
  auto atOffset = [&](off_t offset, bool sparse) {
    const std::string path = folder.Path(std::to_string(offset) + (sparse ? "-hole.wav" : ".wav"));
    WriteFileBytes(path, {});
    if (sparse) {
      EXPECT_EQ(truncate(path.c_str(), offset), 0);
    } else {
      WriteFileBytes(path, std::vector<uint8_t>(static_cast<size_t>(offset), 0));
    }
    // "r+b" keeps the existing contents; "wb" would empty the file and lose the zero bytes already
    // written.
    std::FILE* file = std::fopen(path.c_str(), "r+b");
    std::fseek(file, offset, SEEK_SET);
    std::fwrite(canonical.data(), 1, canonical.size(), file);
    std::fclose(file);
    return path;
  };
  // The offsets with 4 or 2 added are no multiple of 8, so the walk over empty chunks passes the
  // RIFF header without meeting it, and the file is not taken for a WAVE.
  const struct {
    const char* name;
    std::string path;
    LoadStatus status;
  } cases[] = {
      {"8 MiB of zero bytes, then the file", atOffset(kZeroBytes, false), LoadStatus::Loaded},
      {"the same off the chunk steps", atOffset(kZeroBytes + 4, false), LoadStatus::NotWave},
      {"an 8 MiB hole, then the file", atOffset(kZeroBytes, true), LoadStatus::Loaded},
      {"the same off the chunk steps", atOffset(kZeroBytes + 2, true), LoadStatus::NotWave},
      {"a 4 GiB hole, then the file", atOffset(off_t{1} << 32, true), LoadStatus::Loaded},
  };
  for (const auto& c : cases) {
    // Taken right before the load, so that writing the files above is not counted.
    const uint64_t readsBefore = ReadCallsSoFar();
    EXPECT_EQ(LoadWave(wave, c.path).status, c.status) << c.name;
    // 8 MiB of zero bytes read as 1,048,576 empty chunks, so a read for each would pass this bound
    // a thousand times over. For the 4 GiB hole it leaves no room for small windows read one after
    // another.
    EXPECT_LT(ReadCallsSoFar() - readsBefore, 1000u) << c.name;
    std::filesystem::remove(c.path);
  }
}

TEST_F(WaveFileTest, SavedFileHasTheCanonicalHeaderAndLoadsBack) {
  CWaveBuffer result;
  result.SetFormat(2, 44100, 16);
  result.ResizeFrames(1000);
  // The values run from -9000 to 999 * 37 - 9000 = 27963, all within 16 bits, so nothing wraps and
  // the samples differ from frame to frame.
  for (uint32_t i = 0; i < 1000; ++i) result.PutSample(i, static_cast<int32_t>(i * 37) - 9000, 3);
  const std::string path = folder.Path("out.wav");
  ASSERT_TRUE(SaveWave(result, path, reporter));
  const auto bytes = ReadFileBytes(path);
  // 44 bytes of headers and 1000 frames of 4 bytes.
  ASSERT_EQ(bytes.size(), 4044u);
  std::vector<uint8_t> expected;
  for (char c : std::string("RIFF")) expected.push_back(static_cast<uint8_t>(c));
  // The RIFF size leaves out the 8 bytes of its own id and size field: 4044 - 8.
  AppendLe32(expected, 4036);
  for (char c : std::string("WAVEfmt ")) expected.push_back(static_cast<uint8_t>(c));
  AppendLe32(expected, 16);
  const auto format = PcmFormatBody(2, 44100, 16);
  expected.insert(expected.end(), format.begin(), format.end());
  for (char c : std::string("data")) expected.push_back(static_cast<uint8_t>(c));
  AppendLe32(expected, 4000);
  expected.insert(expected.end(), result.Data(), result.Data() + 4000);
  EXPECT_EQ(bytes, expected);

  CWaveBuffer loaded;
  ASSERT_EQ(LoadWave(loaded, path).status, LoadStatus::Loaded);
  // Compares the whole format structure, so fields derived on loading, such as the byte rate, must
  // match those SetFormat filled in.
  EXPECT_EQ(std::memcmp(&loaded.Format(), &result.Format(), sizeof(WaveFormat)), 0);
  EXPECT_EQ(std::memcmp(loaded.Data(), result.Data(), 4000), 0);
  // One entry in the folder: the saved file, with no temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

TEST_F(WaveFileTest, FailedSaveKeepsTheOldFileAndLeavesNothingBehind) {
  CWaveBuffer result;
  result.SetFormat(2, 8000, 16);
  result.ResizeFrames(100000);
  const std::string path = folder.Path("keep.wav");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteFileBytes(path, old);
  // A file-size limit stands in for a full disk.
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  // Lowers the soft limit alone, so the process may raise it again without privileges. The save
  // needs 400,044 bytes and fails after 4096.
  small.rlim_cur = 4096;
  // By default a write past the limit raises SIGXFSZ, which ends the process. With the signal
  // ignored, the write returns an error that SaveWave can report.
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = SaveWave(result, path, reporter);
  // Restored before any check, as the limit holds for every file this process writes.
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(ok);
  EXPECT_EQ(reporter.messages, std::vector<std::string>{path + " に書き込むことができません"});
  // The old contents must survive, so the new data may not go into the target before it is
  // complete.
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

TEST_F(WaveFileTest, SaveIntoMissingFolderOrOverAFolderFails) {
  CWaveBuffer result;
  result.SetFormat(2, 8000, 8);
  result.ResizeFrames(4);
  std::filesystem::create_directory(folder.Path("sub"));
  // One path has no folder to write into, the other names a folder that already exists. Both must
  // end in the same message.
  for (const std::string& path : {folder.Path("nowhere/out.wav"), folder.Path("sub")}) {
    reporter.messages.clear();
    EXPECT_FALSE(SaveWave(result, path, reporter));
    EXPECT_EQ(reporter.messages, std::vector<std::string>{path + " に書き込むことができません"});
  }
  // The one entry is the folder "sub" made above; neither attempt may leave a file next to it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

TEST_F(WaveFileTest, LongAndJapanesePathsWork) {
  std::string name = "日本語 の ファイル ";
  while (name.size() < 300) name += "長い名前";
  const std::string deep = folder.Path(std::string(100, 'd')) + "/" + std::string(100, 'e');
  std::filesystem::create_directories(deep);
  // Lengths count in bytes, and these characters take three each in UTF-8. With ".wav" the name
  // has 204 bytes, below the 255 that Linux file systems commonly allow for one name, while the
  // two folders of 100 letters make the whole path long.
  const std::string path = deep + "/" + name.substr(0, 200) + ".wav";
  ASSERT_GT(path.size(), 259u);
  CWaveBuffer result;
  FillWave(result, 2, 8000, 16, {5, 6, 7, 8});
  ASSERT_TRUE(SaveWave(result, path, reporter));
  CWaveBuffer loaded;
  ASSERT_EQ(LoadWave(loaded, path).status, LoadStatus::Loaded);
  EXPECT_EQ(FrameOf(loaded, 1), (std::vector<int32_t>{7, 8}));
}

// Whether process pid has a file open inside folder, named there or not yet.
bool HasFileOpenIn(pid_t pid, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    // The process runs on while it is being looked at, so a descriptor may be closed between the
    // listing and the read. Such an entry is skipped instead of throwing.
    std::error_code unreadable;
    const std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
    // rfind from position 0 tests for a prefix. The added "/" keeps a folder whose name merely
    // begins with the same letters from matching.
    if (!unreadable && target.rfind(folder.string() + "/", 0) == 0) return true;
  }
  return false;
}

TEST_F(WaveFileTest, InterruptedSaveLeavesNoTemporaryFileAndTheOldFileIntact) {
  const std::string path = folder.Path("keep.wav");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteFileBytes(path, old);
  // Counts by the prefix of the temporary names, so a leftover can be told from keep.wav.
  auto temporaryFiles = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
      count += entry.path().filename().string().rfind(".orbelle-", 0) == 0;
    }
    return count;
  };
  // SIGKILL leaves no handler a chance: only a temporary file without a name leaves nothing.
  for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
    // The save runs in a child process, so that the signal ends the child and not the test
    // program.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CWaveBuffer big;
      big.SetFormat(2, 44100, 16);
      big.ResizeFrames(1u << 27);  // 512 MiB takes a while to write and sync
      RecordingReporter quiet;
      SaveWave(big, path, quiet);
      // Leaves without unwinding. Returning from the test body would destroy the child's copy of
      // the fixture, and with it the folder the parent is still using.
      _exit(0);
    }
    // Interrupt the child once it writes its temporary file.
    bool seen = false;
    // Polls for at least 10 seconds, 20000 waits of 0.5 ms, and stops at the first sign of the
    // temporary file, whether it has a name or not.
    for (int i = 0; i < 20000 && !seen; ++i) {
      seen = temporaryFiles() > 0 || HasFileOpenIn(child, folder.Root());
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // Sent even if the save was not seen, and followed by waitpid, so that no child is left
    // running or unreaped when the ASSERT below leaves the test.
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << "the save never started";
    // The child may finish before the signal arrives. It then exits normally and keep.wav rightly
    // holds the new wave, so the old bytes are expected just when the signal ended it.
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(ReadFileBytes(path), old);
    }
    EXPECT_EQ(temporaryFiles(), 0) << "signal " << signal;
    // In either outcome keep.wav, old or new, must be the one entry in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1)
        << "signal " << signal;
  }
}

}  // namespace
