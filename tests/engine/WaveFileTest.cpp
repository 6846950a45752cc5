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
#include <thread>

#include "TestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"

namespace {

const std::vector<uint8_t> kFourFrames = {1, 0, 2, 0, 3, 0, 4, 0};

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

std::vector<uint8_t> ExtensibleBody(int channels, uint32_t rate, int bits, uint16_t subFormat) {
  std::vector<uint8_t> body =
      FormatBody16(0xFFFE, channels, rate, static_cast<uint16_t>(channels * bits / 8),
                   static_cast<uint16_t>(bits));
  AppendLe16(body, 22);
  AppendLe16(body, static_cast<uint32_t>(bits));
  AppendLe32(body, 3);
  AppendLe16(body, subFormat);
  const uint8_t tail[] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                          0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
  body.insert(body.end(), std::begin(tail), std::end(tail));
  return body;
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> out;
  AppendChunk(out, id, body);
  return out;
}

class WaveFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<uint8_t>& bytes, const std::string& name = "in.wav") {
    const std::string path = folder.Path(name);
    WriteFileBytes(path, bytes);
    return path;
  }
  ScratchFolder folder;
  RecordingReporter reporter;
  CWaveBuffer wave;
};

TEST_F(WaveFileTest, AcceptedLayoutsLoadHeaderAndSamples) {
  const auto pcm = PcmFormatBody(1, 8000, 16);
  std::vector<uint8_t> eighteen = pcm;
  AppendLe16(eighteen, 0);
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
  };
  for (const auto& c : cases) {
    CWaveBuffer loaded;
    ASSERT_TRUE(loaded.Load(Write(c.file), reporter)) << c.name;
    EXPECT_TRUE(reporter.messages.empty()) << c.name;
    EXPECT_EQ(loaded.Channels(), 1) << c.name;
    EXPECT_EQ(loaded.SampleRate(), 8000u) << c.name;
    EXPECT_EQ(loaded.FrameCount(), 4u) << c.name;
    EXPECT_EQ(std::vector<uint8_t>(loaded.Data(), loaded.Data() + 8), kFourFrames) << c.name;
  }
}

// Samples left in the file's pages read as a copy of them does, wherever the data chunk lies;
// growing such a wave moves its bytes to memory of its own, which can then be written.
TEST_F(WaveFileTest, SamplesMappedFromTheFileEqualACopyAndMoveOutToGrow) {
  const auto pcm = PcmFormatBody(2, 8000, 16);
  std::vector<uint8_t> long16(3 << 20);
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
    ASSERT_TRUE(copied.Load(path, reporter));
    CWaveBuffer mapped;
    ASSERT_TRUE(mapped.Load(path, reporter, CWaveBuffer::LoadInto::FileMap));
    EXPECT_TRUE(reporter.messages.empty());
    ASSERT_EQ(mapped.ByteLength(), copied.ByteLength());
    EXPECT_EQ(mapped.FrameCount(), copied.FrameCount());
    EXPECT_EQ(std::memcmp(mapped.Data(), copied.Data(), copied.ByteLength()), 0);
    EXPECT_EQ(mapped.LoadedPath(), path);
    const uint32_t frames = mapped.FrameCount();
    ASSERT_TRUE(mapped.ResizeFrames(frames + 2));
    EXPECT_EQ(mapped.LoadedPath(), path);
    EXPECT_EQ(std::memcmp(mapped.Data(), copied.Data(), copied.ByteLength()), 0);
    EXPECT_EQ(FrameOf(mapped, frames + 1), (std::vector<int32_t>{0, 0}));
    mapped.PutSample(0, -2, 3);
    EXPECT_EQ(FrameOf(mapped, 0), (std::vector<int32_t>{-2, -2}));
    ASSERT_TRUE(mapped.Load(path, reporter, CWaveBuffer::LoadInto::FileMap));
    ASSERT_TRUE(mapped.Load(path, reporter));
    EXPECT_EQ(std::memcmp(mapped.Data(), copied.Data(), copied.ByteLength()), 0);
  }
}

TEST_F(WaveFileTest, RefusedFilesGiveThePathAndTheirReason) {
  const auto pcm = PcmFormatBody(1, 8000, 16);
  const std::string kNotWave = " はWAVファイルではありません";
  const std::string kStructure = " のファイルの構造が異常です";
  const std::string kUnsupported = " は対応していない形式です";
  auto withFormat = [&](const std::vector<uint8_t>& body) {
    return RiffWave(Concat({Chunk("fmt ", body), Chunk("data", kFourFrames)}));
  };
  std::vector<uint8_t> overlong =
      RiffWave(Concat({Chunk("fmt ", pcm), Chunk("data", kFourFrames)}));
  overlong[40] = 0xF0;  // data size claims far more than the file holds
  overlong[43] = 0x7F;
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    std::string suffix;
  } cases[] = {
      {"text file", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'}, kNotWave},
      {"empty file", {}, kNotWave},
      {"RIFF of another form", Concat({{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}}),
       kNotWave},
      {"no format chunk", RiffWave(Chunk("data", kFourFrames)), kStructure},
      {"format after data", RiffWave(Concat({Chunk("data", kFourFrames), Chunk("fmt ", pcm)})),
       kStructure},
      {"no data chunk", RiffWave(Chunk("fmt ", pcm)), kStructure},
      {"file ends inside format", Concat({{'R', 'I', 'F', 'F', 20,  0,  0, 0, 'W', 'A', 'V',
                                           'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,   1,   0}}),
       kStructure},
      {"data past the end", overlong, kStructure},
      {"block align 0", withFormat(FormatBody16(1, 1, 8000, 0, 16)), kUnsupported},
      {"20 bits", withFormat(FormatBody16(1, 1, 8000, 3, 20)), kUnsupported},
      {"64-bit integers", withFormat(FormatBody16(1, 1, 8000, 8, 64)), kUnsupported},
      {"4 bits", withFormat(FormatBody16(1, 1, 8000, 1, 4)), kUnsupported},
      {"0 channels", withFormat(FormatBody16(1, 0, 8000, 0, 16)), kUnsupported},
      {"block align mismatch", withFormat(FormatBody16(1, 2, 8000, 2, 16)), kUnsupported},
      {"float tag", withFormat(FormatBody16(3, 1, 8000, 2, 16)), kUnsupported},
      {"extensible float", withFormat(ExtensibleBody(1, 8000, 16, 3)), kUnsupported},
      {"rate 0", withFormat(FormatBody16(1, 1, 0, 2, 16)), kUnsupported},
      {"rate too high", withFormat(FormatBody16(1, 1, kMaxSampleRate + 1, 2, 16)), kUnsupported},
      {"short format chunk", withFormat(std::vector<uint8_t>(pcm.begin(), pcm.begin() + 14)),
       kUnsupported},
  };
  for (const auto& c : cases) {
    reporter.messages.clear();
    const std::string path = Write(c.file);
    EXPECT_FALSE(wave.Load(path, reporter)) << c.name;
    EXPECT_EQ(reporter.messages, std::vector<std::string>{path + c.suffix}) << c.name;
  }
}

TEST_F(WaveFileTest, MissingFileAndFolderCannotBeOpened) {
  for (const std::string& path : {folder.Path("missing.wav"), folder.Root().string()}) {
    reporter.messages.clear();
    EXPECT_FALSE(wave.Load(path, reporter));
    EXPECT_EQ(reporter.messages, std::vector<std::string>{path + " を開くことができません"});
  }
}

TEST_F(WaveFileTest, EmptyDataChunkFailsSilentlyAndLeavesNoSamples) {
  FillWave(wave, 1, 8000, 16, {1, 2, 3});
  const auto file =
      RiffWave(Concat({Chunk("fmt ", PcmFormatBody(2, 22050, 8)), Chunk("data", {})}));
  EXPECT_FALSE(wave.Load(Write(file), reporter));
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(wave.ByteLength(), 0u);
  EXPECT_EQ(wave.SampleRate(), 22050u);
}

TEST_F(WaveFileTest, DataPastTheEndLeavesTheSourceWithoutSamples) {
  FillWave(wave, 1, 8000, 16, {1, 2, 3});
  auto file =
      RiffWave(Concat({Chunk("fmt ", PcmFormatBody(1, 8000, 16)), Chunk("data", kFourFrames)}));
  file.resize(file.size() - 2);
  EXPECT_FALSE(wave.Load(Write(file), reporter));
  EXPECT_EQ(wave.ByteLength(), 0u);
}

TEST_F(WaveFileTest, HugeDeclaredDataIsRefusedWithoutAllocatingIt) {
  // The claim of ~2 GiB would be taken at face value by a naive reader; keep the address space
  // small so that such an allocation would fail loudly.
  auto file =
      RiffWave(Concat({Chunk("fmt ", PcmFormatBody(2, 44100, 16)), Chunk("data", kFourFrames)}));
  AppendLe32(file, 0);
  file[40] = 0x00;
  file[41] = 0x00;
  file[42] = 0x00;
  file[43] = 0x70;
  EXPECT_FALSE(wave.Load(Write(file), reporter));
  EXPECT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(wave.ByteLength(), 0u);
}

TEST_F(WaveFileTest, SourceWhoseResultWouldPassFourGibIsRefused) {
  // Mono 16-bit: the stereo result doubles the data; 3 GiB of data cannot give a 32-bit RIFF.
  std::vector<uint8_t> dataHeader = {'d', 'a', 't', 'a'};
  AppendLe32(dataHeader, 0xC0000000u);
  const std::string path =
      Write(RiffWave(Concat({Chunk("fmt ", PcmFormatBody(1, 44100, 16)), dataHeader})));
  EXPECT_FALSE(wave.Load(path, reporter));
  EXPECT_EQ(reporter.messages, std::vector<std::string>{path + " は長すぎるため処理できません"});
  WaveFormat format = wave.Format();
  format.samplesPerSec = 44100;
  format.bitsPerSample = 16;
  EXPECT_TRUE(ResultFitsFor(format, 1'000'000'000u));
  EXPECT_FALSE(ResultFitsFor(format, 1'073'741'815u));
}

TEST_F(WaveFileTest, SavedFileHasTheCanonicalHeaderAndLoadsBack) {
  CWaveBuffer result;
  result.SetFormat(2, 44100, 16);
  result.ResizeFrames(1000);
  for (uint32_t i = 0; i < 1000; ++i) result.PutSample(i, static_cast<int32_t>(i * 37) - 9000, 3);
  const std::string path = folder.Path("out.wav");
  ASSERT_TRUE(result.Save(path, reporter));
  const auto bytes = ReadFileBytes(path);
  ASSERT_EQ(bytes.size(), 4044u);
  std::vector<uint8_t> expected;
  for (char c : std::string("RIFF")) expected.push_back(static_cast<uint8_t>(c));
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
  ASSERT_TRUE(loaded.Load(path, reporter));
  EXPECT_EQ(std::memcmp(&loaded.Format(), &result.Format(), sizeof(WaveFormat)), 0);
  EXPECT_EQ(std::memcmp(loaded.Data(), result.Data(), 4000), 0);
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
  small.rlim_cur = 4096;
  std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = result.Save(path, reporter);
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_FALSE(ok);
  EXPECT_EQ(reporter.messages, std::vector<std::string>{path + " に書き込むことができません"});
  EXPECT_EQ(ReadFileBytes(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

TEST_F(WaveFileTest, SaveIntoMissingFolderOrOverAFolderFails) {
  CWaveBuffer result;
  result.SetFormat(2, 8000, 8);
  result.ResizeFrames(4);
  std::filesystem::create_directory(folder.Path("sub"));
  for (const std::string& path : {folder.Path("nowhere/out.wav"), folder.Path("sub")}) {
    reporter.messages.clear();
    EXPECT_FALSE(result.Save(path, reporter));
    EXPECT_EQ(reporter.messages, std::vector<std::string>{path + " に書き込むことができません"});
  }
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1);
}

TEST_F(WaveFileTest, LongAndJapanesePathsWork) {
  std::string name = "日本語 の ファイル ";
  while (name.size() < 300) name += "長い名前";
  const std::string deep = folder.Path(std::string(100, 'd')) + "/" + std::string(100, 'e');
  std::filesystem::create_directories(deep);
  const std::string path = deep + "/" + name.substr(0, 200) + ".wav";
  ASSERT_GT(path.size(), 259u);
  CWaveBuffer result;
  FillWave(result, 2, 8000, 16, {5, 6, 7, 8});
  ASSERT_TRUE(result.Save(path, reporter));
  CWaveBuffer loaded;
  ASSERT_TRUE(loaded.Load(path, reporter));
  EXPECT_EQ(FrameOf(loaded, 1), (std::vector<int32_t>{7, 8}));
}

// Whether process pid has a file open inside folder, named there or not yet.
bool HasFileOpenIn(pid_t pid, const std::filesystem::path& folder) {
  std::error_code error;
  const std::filesystem::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(descriptors, error)) {
    std::error_code unreadable;
    const std::string target = std::filesystem::read_symlink(entry.path(), unreadable).string();
    if (!unreadable && target.rfind(folder.string() + "/", 0) == 0) return true;
  }
  return false;
}

TEST_F(WaveFileTest, InterruptedSaveLeavesNoTemporaryFileAndTheOldFileIntact) {
  const std::string path = folder.Path("keep.wav");
  const std::vector<uint8_t> old = {'o', 'l', 'd'};
  WriteFileBytes(path, old);
  auto temporaryFiles = [&] {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Root())) {
      count += entry.path().filename().string().rfind(".orbelle-", 0) == 0;
    }
    return count;
  };
  // SIGKILL leaves no handler a chance: only a temporary file without a name leaves nothing.
  for (int signal : {SIGINT, SIGTERM, SIGKILL}) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      CWaveBuffer big;
      big.SetFormat(2, 44100, 16);
      big.ResizeFrames(1u << 27);  // 512 MiB takes a while to write and sync
      RecordingReporter quiet;
      big.Save(path, quiet);
      _exit(0);
    }
    // Interrupt the child once it writes its temporary file.
    bool seen = false;
    for (int i = 0; i < 20000 && !seen; ++i) {
      seen = temporaryFiles() > 0 || HasFileOpenIn(child, folder.Root());
      if (!seen) std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(seen) << "the save never started";
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), signal);
      EXPECT_EQ(ReadFileBytes(path), old);
    }
    EXPECT_EQ(temporaryFiles(), 0) << "signal " << signal;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Root()), {}), 1)
        << "signal " << signal;
  }
}

}  // namespace
