// Hostile and odd source files through orbelle-render: each is either rendered or refused
// with its exact message, exit status 1, and not one byte changed in the folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>

#include "FolderSnapshot.h"
#include "RenderRun.h"
#include "RiffBuilder.h"
#include "ShellCommand.h"
#include "TestSupport.h"
#include "cli/SystemReasons.h"
#include "effects/EffectRegistry.h"

namespace {

const std::string kCannotOpen = " を開くことができません";
const std::string kNotWave = " はWAVファイルではありません";
const std::string kStructure = " のファイルの構造が異常です";
const std::string kUnsupported = " は対応していない形式です";
const std::string kEndedEarly =
    " はデータの宣言された長さより前で終わっています（ファイルにある分を使いました）";
const std::string kNoSamples = " には音声データがありません";

// Put at the output path for the second pass of ExpectRefused, where writing over or emptying it
// would show up in the snapshot.
const std::vector<uint8_t> kEarlierOutput = Text("an earlier result the user keeps");

// The tests count on the defaults being two channels of 16 bits at 8000 Hz: the expected rates and
// the 4 bytes a frame in the cut test are written out as numbers.
const FormatSpec kStereo16;
constexpr uint32_t kFrames = 4;

// By default the data chunk holds 4 frames of 4 bytes, 16 bytes in all; with 0 frames the file
// keeps its data chunk, but an empty one.
Fields Canonical(const FormatSpec& layout = kStereo16, uint32_t frames = kFrames) {
  return RiffWave({FormatChunk(layout), DataChunk(layout, frames)});
}

// Builds the body of an extensible format chunk: the 16 bytes of the plain one with the tag
// replaced, then 24 more, 40 in all. The real format is named by subFormat, so 3 must be refused
// in the same words as a plain format tag 3.
std::vector<uint8_t> ExtensibleBody(uint16_t subFormat) {
  std::vector<uint8_t> body = Join(WithField(FormatChunk(kStereo16), "format tag", Le16(0xFFFE)));
  // Drops the chunk's id and size, 4 bytes each, because OpaqueChunk is given the id again and
  // takes only a body.
  body.erase(body.begin(), body.begin() + 8);
  // The first value counts the extension bytes after itself: 2 for the valid bits, 4 for the
  // channel mask and 16 for the sub-format make 22.
  for (const auto& part : {Le16(22), Le16(16), Le32(3), Le16(subFormat)}) {
    body.insert(body.end(), part.begin(), part.end());
  }
  // With the 2 bytes of subFormat in front, these 14 fill the 16-byte sub-format identifier.
  const uint8_t guidTail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  body.insert(body.end(), std::begin(guidTail), std::end(guidTail));
  return body;
}

// The sub-format of first-order ambisonics, which no render step reads.
std::vector<uint8_t> AmbisonicBody() {
  std::vector<uint8_t> body = ExtensibleBody(1);
  const uint8_t guid[] = {0x01, 0x00, 0x00, 0x00, 0x21, 0x07, 0xD3, 0x11,
                          0x86, 0x44, 0xC8, 0xC1, 0xCA, 0x00, 0x00, 0x00};
  std::copy(std::begin(guid), std::end(guid), body.end() - sizeof guid);
  return body;
}

// A folder path in Japanese with spaces, each name of about 100 characters (the most bytes a
// name may have), made under the scratch folder.
std::string LongFolder(const ScratchFolder& scratch, int levels) {
  const std::string piece = "長い フォルダ 名前 ";
  std::string path = scratch.Root().string();
  for (int level = 0; level < levels; ++level) {
    // The piece is 11 characters in 27 bytes. Level 0 starts at 1 byte and takes nine pieces,
    // which gives 244 bytes and 100 characters; a tenth would pass the 255 bytes that common Linux
    // file systems allow.
    std::string name = std::to_string(level);
    while (name.size() + piece.size() < 250) name += piece;
    path += "/" + name;
  }
  // Folders that already exist are no error, so a deeper call with the same scratch folder extends
  // the path of a shallower one.
  std::filesystem::create_directories(path);
  return path;
}

// The refusal of a source of more than two channels: what it holds and how to mix it down.
std::string MixDown(const std::string& input, const std::string& found) {
  const std::string mixed = "'" + input.substr(0, input.rfind('.')) + "-stereo.wav'";
  return input + kUnsupported + "\nこのファイルの形式: " + found +
         "\nsox か ffmpeg でステレオにまとめると使えます: sox '" + input + "' -c 2 " + mixed +
         " または ffmpeg -i '" + input + "' -ac 2 " + mixed;
}

// The three lines of an unsupported format: the refusal, what the file holds, and, where a
// converter helps, how to convert it.
std::string Unsupported(const std::string& input, const std::string& found, bool convertible) {
  std::string text = input + kUnsupported + "\nこのファイルの形式: " + found;
  if (convertible) {
    // Puts the suffix where the extension was and quotes the whole path: a/source.wav becomes
    // 'a/source-16bit.wav'. The input needs an extension, or the cut falls at an earlier dot or
    // nowhere.
    const std::string converted = "'" + input.substr(0, input.rfind('.')) + "-16bit.wav'";
    text += "\nsox か ffmpeg で 16 ビット PCM に変換すると使えます: sox '" + input + "' -b 16 " +
            converted + " または ffmpeg -i '" + input + "' -c:a pcm_s16le " + converted;
  }
  return text;
}

// The refusal of bytes that neither our reader nor libsndfile recognises, with the conversion.
std::string Unrecognised(const std::string& input) {
  const std::string converted = "'" + input.substr(0, input.rfind('.')) + "-16bit.wav'";
  return input + kNotWave +
         "\nこのファイルの形式: libsndfile でも読めない形式（Format not recognised.）" +
         "\nsox か ffmpeg で 16 ビット PCM に変換すると使えます: sox '" + input + "' -b 16 " +
         converted + " または ffmpeg -i '" + input + "' -c:a pcm_s16le " + converted;
}

// A message as orbelle-render prints it: each line after the program's name.
std::string AsStandardError(const std::string& message) {
  std::string lines;
  size_t begin = 0;
  while (begin < message.size()) {
    // The last line has no newline after it, so the search fails and the end of the message is
    // taken instead; begin then lands past the end and stops the loop. An empty message gives an
    // empty text, which ExpectRendered uses for "no note".
    const size_t end = std::min(message.find('\n', begin), message.size());
    lines += "orbelle-render: " + message.substr(begin, end - begin) + "\n";
    begin = end + 1;
  }
  return lines;
}

// Counts code points by skipping UTF-8 continuation bytes, those of the form 10xxxxxx: a kanji of
// three bytes counts once.
size_t CharacterCount(const std::string& utf8) {
  size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

// Googletest makes a new fixture object for each test, so files left by one test are not in the
// snapshots of another.
class HostileInputTest : public ::testing::Test {
 protected:
  // Runs effect on input twice, with no output file and over an earlier one, and expects the
  // same refusal both times with the folder left as it was.
  void ExpectRefused(const std::string& effect, const std::string& input,
                     const std::string& message, const RunLimits& limits = {}) {
    const std::string output = scratch.Path("out.wav");
    for (const bool outputExists : {false, true}) {
      // Must come before the snapshot, so that the earlier output is part of what has to stay
      // unchanged.
      if (outputExists) WriteFileBytes(output, kEarlierOutput);
      const FolderSnapshot before = SnapshotOf(scratch.Root());
      const RunOutcome run = RunRenderer({effect, input, output}, limits);
      EXPECT_FALSE(run.hung);
      EXPECT_TRUE(run.exited);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.standardError, AsStandardError(message));
      EXPECT_EQ(run.standardOutput, "");
      EXPECT_EQ(SnapshotOf(scratch.Root()), before) << "output existed: " << outputExists;
    }
    // Clears the way for the next call, whose first pass needs the output path to be free.
    std::filesystem::remove(output);
  }

  // Runs effect and expects a stereo result of frames frames at rate, the notes of error on
  // stderr, and nothing else new.
  void ExpectRendered(const std::string& effect, const std::string& input,
                      const std::string& output, uint32_t rate, uint32_t frames,
                      uint32_t bytesPerSample = 2, const std::string& error = "") {
    FolderSnapshot expected = SnapshotOf(scratch.Root());
    const RunOutcome run = RunRenderer({effect, input, output});
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0);
    const std::string notes = AsStandardError(error);
    // Only the start is compared here; whatever follows the notes may be nothing but the count of
    // wrapped samples.
    EXPECT_EQ(run.standardError.substr(0, notes.size()), notes);
    // The smaller of the two sizes keeps substr in range when stderr is shorter than the expected
    // notes.
    EXPECT_TRUE(SaysAtMostTheWraps(
        run.standardError.substr(std::min(notes.size(), run.standardError.size()))))
        << run.standardError;
    const std::vector<uint8_t> result = ReadFileBytes(output);
    // A 44-byte header and then two channels whatever the source had: 3 frames of 8 bits give 44 +
    // 3 * 2 * 1 = 50 bytes. It is an ASSERT because the header bytes are read by offset next.
    ASSERT_EQ(result.size(), 44 + frames * 2 * bytesPerSample);
    EXPECT_EQ(std::vector<uint8_t>(result.begin() + 22, result.begin() + 28),
              Join({{"channels", Le16(2)}, {"sample rate", Le32(rate)}}));
    // Adding the result to the earlier snapshot makes the comparison prove two things: the output
    // is there, and the source and everything else are as before.
    expected[std::filesystem::relative(output, scratch.Root()).string()] = result;
    EXPECT_EQ(SnapshotOf(scratch.Root()), expected);
    std::filesystem::remove(output);
  }

  ScratchFolder scratch;
};

TEST_F(HostileInputTest, RefusedSourcesSayWhyAndChangeNothing) {
  const Fields canonical = Canonical();
  const Fields withList = RiffWave({FormatChunk(kStereo16), OpaqueChunk("LIST", Text("INFOISFT")),
                                    DataChunk(kStereo16, kFrames)});
  auto withFormat = [](const FormatSpec& layout) { return Join(Canonical(layout)); };
  const std::string input = scratch.Path("source.wav");
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    std::string message;
  } cases[] = {
      {"empty file", {}, Unrecognised(input)},
      {"form type other than WAVE", Join(WithField(canonical, "form type", Text("AVI "))),
       input + kNotWave},
      {"big-endian form", Join(WithField(canonical, "RIFF id", Text("RIFX"))),
       Unsupported(input, "ビッグエンディアンの WAV (RIFX)", true)},
      {"format chunk size 2^32 - 1", Join(WithField(canonical, "fmt size", Le32(0xFFFFFFFF))),
       input + kStructure},
      {"LIST chunk size 2^32 - 2 before the data",
       Join(WithField(withList, "LIST size", Le32(0xFFFFFFFE))), input + kStructure},
      {"format chunk after the data chunk",
       Join(RiffWave({DataChunk(kStereo16, kFrames), FormatChunk(kStereo16)})), input + kStructure},
      {"no format chunk", Join(RiffWave({DataChunk(kStereo16, kFrames)})), input + kStructure},
      {"format tag 3 (float)", withFormat({.tag = 3}),
       Unsupported(input, "16 ビット浮動小数点", true)},
      {"format tag 2 (ADPCM)", withFormat({.tag = 2, .bits = 4, .blockAlign = 2}),
       Unsupported(input, "ADPCM", true)},
      {"extensible with a float sub-format",
       Join(RiffWave({OpaqueChunk("fmt ", ExtensibleBody(3)), DataChunk(kStereo16, kFrames)})),
       Unsupported(input, "16 ビット浮動小数点", true)},
      {"extensible of a sub-format outside the standard family",
       Join(RiffWave({OpaqueChunk("fmt ", AmbisonicBody()), DataChunk(kStereo16, kFrames)})),
       Unsupported(input, "サブフォーマット {00000001-0721-11D3-8644-C8C1CA000000} の拡張形式",
                   true)},
      {"20 bits", withFormat({.bits = 20}), Unsupported(input, "20 ビット PCM", true)},
      {"64-bit integers", withFormat({.bits = 64}), Unsupported(input, "64 ビット PCM", true)},
      {"0 channels", withFormat({.channels = 0}), Unsupported(input, "0 チャンネル", false)},
      {"block align 0", withFormat({.blockAlign = 0}),
       Unsupported(input, "2 チャンネル 16 ビット PCM でブロック長 0 バイト（4 バイトのはず）",
                   false)},
      {"sample rate 0", withFormat({.rate = 0}),
       Unsupported(input, "サンプリング周波数 0 Hz", false)},
      {"empty data chunk", Join(Canonical(kStereo16, 0)), input + kNoSamples},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(input, c.file);
    ExpectRefused("phase-invert", input, c.message);
    std::filesystem::remove(input);
  }
}

// Where the system gave a reason, the message ends with it, worded as orbelle-render words it
// under the tests' locale; a pipe opens, so nothing but the refusal is said of it.
TEST_F(HostileInputTest, SourcesThatAreNotReadableFilesCannotBeOpened) {
  SpeakProgramLanguageInSystemReasons();
  const auto because = [](int error) { return ": " + SystemReason(error); };
  const std::string folder = scratch.Path("a folder.wav");
  std::filesystem::create_directory(folder);
  ExpectRefused("wide-space", folder, folder + kCannotOpen + because(EISDIR));
  const std::string missing = scratch.Path("missing.wav");
  ExpectRefused("wide-space", missing, missing + kCannotOpen + because(ENOENT));

  if (!CanObeyPermissions()) GTEST_SKIP() << "cannot drop the permission override of root here";
  const std::string locked = scratch.Path("locked.wav");
  WriteFileBytes(locked, Join(Canonical()));
  chmod(locked.c_str(), 0);
  ExpectRefused("wide-space", locked, locked + kCannotOpen + because(EACCES), ObeyingPermissions());
}

TEST_F(HostileInputTest, OddButSoundLayoutsRender) {
  const FormatSpec mono8 = {.channels = 1, .rate = 11025, .bits = 8};
  // Differs from mono8 in its rate alone, so the rate of the result tells which of two format
  // chunks was used.
  const FormatSpec mono8Other = {.channels = 1, .rate = 22050, .bits = 8};
  Fields oddDataAtTheEnd = Canonical(mono8, 3);
  // Takes off the last field, the pad byte after the 3 sample bytes. The RIFF size is then set to
  // match the shorter file: 4 for the form type, 24 for the format chunk, 8 for the data header
  // and 3 samples make 39.
  oddDataAtTheEnd.pop_back();
  oddDataAtTheEnd = WithField(oddDataAtTheEnd, "RIFF size", Le32(4 + 24 + 8 + 3));
  const Fields canonical = Canonical();
  const std::string input = scratch.Path("source.wav");
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    uint32_t rate;
    uint32_t frames;
    uint32_t bytesPerSample;
    // Left empty where the source must render without a note.
    std::string error = "";
  } cases[] = {
      {"RIFF size 2^32 - 1, larger than the file",
       Join(WithField(Canonical(), "RIFF size", Le32(0xFFFFFFFF))), 8000, kFrames, 2},
      {"odd-sized chunk followed by its pad byte",
       Join(RiffWave({FormatChunk(kStereo16), OpaqueChunk("junk", {1, 2, 3}),
                      DataChunk(kStereo16, kFrames)})),
       8000, kFrames, 2},
      {"odd-sized data chunk with its pad byte", Join(Canonical(mono8, 3)), 11025, 3, 1},
      {"odd-sized data chunk whose pad byte is missing at the end", Join(oddDataAtTheEnd), 11025, 3,
       1},
      {"two format chunks: the first counts",
       Join(RiffWave({FormatChunk(mono8), FormatChunk(mono8Other), DataChunk(mono8, 5)})), 11025, 5,
       1},
      // A data size past the end of the file: what the file holds is used, with a note unless
      // the size is the placeholder that a writer to a pipe leaves.
      {"data size 2^31 - 1 in a small file",
       Join(WithField(canonical, "data size", Le32(0x7FFFFFFF))), 8000, kFrames, 2,
       input + kEndedEarly},
      {"data size 2^32 - 1, the placeholder of FFmpeg",
       Join(WithField(canonical, "data size", Le32(0xFFFFFFFF))), 8000, kFrames, 2},
      {"data size 2^31 - 4096, the placeholder of SoX",
       Join(WithField(canonical, "data size", Le32(0x7FFFF000))), 8000, kFrames, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFileBytes(input, c.file);
    ExpectRendered("phase-invert", input, scratch.Path("out.wav"), c.rate, c.frames,
                   c.bytesPerSample, c.error);
    std::filesystem::remove(input);
  }
}

// A cut inside the headers is refused; a cut inside the samples keeps the whole frames before
// it, with a note, and a cut before the first whole frame leaves no data.
TEST_F(HostileInputTest, FileCutInsideAnyFieldIsRefusedOrKeepsItsWholeFrames) {
  const Fields whole = RiffWave(
      {FormatChunk(kStereo16), OpaqueChunk("LIST", Text("INFOI")), DataChunk(kStereo16, kFrames)});
  const std::vector<uint8_t> bytes = Join(whole);
  const size_t samplesStart = bytes.size() - kFrames * 4;
  const std::string input = scratch.Path("cut.wav");
  for (size_t length = 0; length < bytes.size(); ++length) {
    const std::string field = FieldAt(whole, length);
    SCOPED_TRACE("cut at " + std::to_string(length) + ", inside " + field);
    WriteFileBytes(input, std::vector<uint8_t>(bytes.begin(), bytes.begin() + length));
    const uint32_t wholeFrames = length < samplesStart ? 0 : (length - samplesStart) / 4;
    if (field == "data body" && wholeFrames > 0) {
      ExpectRendered("phase-invert", input, scratch.Path("out.wav"), 8000, wholeFrames, 2,
                     input + kEndedEarly);
      continue;
    }
    const bool insideRiffHeader =
        field == "RIFF id" || field == "RIFF size" || field == "form type";
    const std::string& suffix = field == "data body" ? kNoSamples
                                : insideRiffHeader   ? kNotWave
                                                     : kStructure;
    // Bytes that do not yet say "RIFF" are no file of ours, and libsndfile is asked too.
    ExpectRefused("phase-invert", input, length < 4 ? Unrecognised(input) : input + suffix);
  }
}

// Every effect refuses more than two channels alike, from a file and from standard input, rather
// than render some of them.
TEST_F(HostileInputTest, MoreThanTwoChannelsAreRefusedByEveryEffect) {
  const struct {
    FormatSpec layout;
    const char* found;
  } sources[] = {
      {{.channels = 3, .rate = 8000, .bits = 16}, "3 チャンネル・16 ビット PCM"},
      {{.channels = 6, .rate = 8000, .bits = 8}, "6 チャンネル・8 ビット PCM"},
      {{.tag = 3, .channels = 6, .rate = 8000, .bits = 32}, "6 チャンネル・32 ビット浮動小数点"},
  };
  const std::string input = scratch.Path("many.wav");
  for (const auto& source : sources) {
    WriteFileBytes(input, Join(Canonical(source.layout, 5)));
    for (const EffectDescriptor* effect : AllEffects()) {
      SCOPED_TRACE(std::string(effect->cliName) + " on " + source.found);
      ExpectRefused(effect->cliName, input, MixDown(input, source.found));
      std::string output;
      EXPECT_EQ(RunCommand(std::string(ORBELLE_RENDER_PATH) + " " + effect->cliName + " - " +
                               ShellQuote(scratch.Path("out.wav")) + " < " + ShellQuote(input),
                           output),
                1);
      EXPECT_EQ(output, AsStandardError(MixDown("-", source.found)));
      EXPECT_FALSE(std::filesystem::exists(scratch.Path("out.wav")));
    }
  }
}

// A form whose size falls short of its chunks (0, or written before the chunks were) is read up
// to the file's end, as the peers read it: the same result as the file with its size right.
TEST_F(HostileInputTest, FormSizesShortOfTheChunksAreReadToTheFilesEnd) {
  const Fields canonical = Canonical(kStereo16, 6);
  const std::string right = scratch.Path("right.wav");
  const std::string short_ = scratch.Path("short.wav");
  WriteFileBytes(right, Join(canonical));
  const RunOutcome expected = RunRenderer({"phase-invert", right, "-"});
  ASSERT_EQ(expected.status, 0);
  for (const uint32_t size : {0u, 4u, 4u + 24u, 4u + 24u + 8u}) {
    SCOPED_TRACE("RIFF size " + std::to_string(size));
    WriteFileBytes(short_, Join(WithField(canonical, "RIFF size", Le32(size))));
    const RunOutcome run = RunRenderer({"phase-invert", short_, "-"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(run.standardOutput, expected.standardOutput);
  }
}

TEST_F(HostileInputTest, JapaneseNamesSpacesAndLongPathsWork) {
  const std::string shortFolder = scratch.Path("音声 フォルダ");
  std::filesystem::create_directory(shortFolder);
  const std::string longFolder = LongFolder(scratch, 3);
  // Contains longFolder, since both begin with the same three levels.
  const std::string longerFolder = LongFolder(scratch, 11);
  for (const std::string& folder : {shortFolder, longFolder, longerFolder}) {
    const std::string input = folder + "/元の 音声 ﾃｽﾄ.wav";
    const std::string output = folder + "/結果 の ファイル.wav";
    SCOPED_TRACE(std::to_string(CharacterCount(input)) + " characters");
    WriteFileBytes(input, Join(Canonical()));
    ExpectRendered("wide-space", input, output, 8000, kFrames);
    // The same path now holds a format that is refused, which checks that the long name also comes
    // back whole in the message and in the suggested commands.
    WriteFileBytes(input, Join(Canonical({.bits = 20})));
    ExpectRefused("wide-space", input, Unsupported(input, "20 ビット PCM", true));
  }
  // Guards the test itself: three levels of 100 characters and a slash make 303, and eleven make
  // over 1100, before the scratch folder's own path is counted.
  EXPECT_GT(CharacterCount(longFolder), 259u);
  EXPECT_GT(CharacterCount(longerFolder), 1000u);
}

}  // namespace
