// The forms beyond plain PCM in a RIFF file: A-law and µ-law codes widened to 16 bits, and the
// RF64 and BW64 files whose sizes pass 32 bits, read and written.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TestSupport.h"
#include "audio/G711.h"
#include "audio/RiffReader.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveFile.h"
#include "audio/WaveHeader.h"
#include "audio/WaveLayout.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

void AppendLe64(std::vector<uint8_t>& out, uint64_t v) {
  AppendLe32(out, static_cast<uint32_t>(v));
  AppendLe32(out, static_cast<uint32_t>(v >> 32));
}

std::vector<uint8_t> FormatBody(uint16_t tag, int channels, uint32_t rate, int bits) {
  std::vector<uint8_t> body;
  const auto block = static_cast<uint32_t>(channels * bits / 8);
  AppendLe16(body, tag);
  AppendLe16(body, static_cast<uint32_t>(channels));
  AppendLe32(body, rate);
  AppendLe32(body, rate * block);
  AppendLe16(body, block);
  AppendLe16(body, static_cast<uint32_t>(bits));
  return body;
}

// A 64-bit form: its id, 0xFFFFFFFF for the RIFF size, the ds64 chunk with the sizes given
// (and a sample count and table entry that nothing reads), then the chunks.
std::vector<uint8_t> Form64(const char* id, uint64_t riffSize, uint64_t dataSize,
                            const std::vector<uint8_t>& chunks) {
  std::vector<uint8_t> ds64;
  AppendLe64(ds64, riffSize);
  AppendLe64(ds64, dataSize);
  AppendLe64(ds64, 12345);
  AppendLe32(ds64, 1);
  const std::vector<uint8_t> entry = Bytes("LIST");
  ds64.insert(ds64.end(), entry.begin(), entry.end());
  AppendLe64(ds64, 99);
  std::vector<uint8_t> file = Bytes(id);
  AppendLe32(file, 0xFFFFFFFF);
  return Concat({file, Bytes("WAVE"), Chunk("ds64", ds64), chunks});
}

// The data chunk of a 64-bit form: 0xFFFFFFFF in place of its size.
std::vector<uint8_t> Data64(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> out = Bytes("data");
  AppendLe32(out, 0xFFFFFFFF);
  return Concat({out, samples});
}

const std::vector<uint8_t> kSixFrames = {1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0};

class WaveFormsTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<uint8_t>& bytes) {
    const std::string path = folder.Path("in.wav");
    WriteFileBytes(path, bytes);
    return path;
  }
  ScratchFolder folder;
  RecordingReporter reporter;
};

// Points of both laws worked out from their definition, and the shape every code must keep:
// a sign bit that only negates, magnitudes that grow with the code.
TEST_F(WaveFormsTest, ALawAndMuLawCodesDecodeByTheirDefinition) {
  const struct {
    G711Law law;
    uint8_t code;
    int16_t value;
  } points[] = {
      {G711Law::kALaw, 0xD5, 8},       // segment 0, step 0: 1 half-step of 8
      {G711Law::kALaw, 0x55, -8},      //
      {G711Law::kALaw, 0xD4, 24},      // segment 0, step 1
      {G711Law::kALaw, 0xC5, 264},     // segment 1, step 0: 33 × 8
      {G711Law::kALaw, 0xE5, 1056},    // segment 3, step 0: 33 × 4 × 8
      {G711Law::kALaw, 0xAA, 32256},   // segment 7, step 15: 63 × 64 × 8
      {G711Law::kALaw, 0x2A, -32256},  //
      {G711Law::kMuLaw, 0xFF, 0},      // segment 0, step 0
      {G711Law::kMuLaw, 0x7F, 0},      // negative zero
      {G711Law::kMuLaw, 0xFE, 8},      // segment 0, step 1: (35 - 33) × 4
      {G711Law::kMuLaw, 0xEF, 132},    // segment 1, step 0: (66 - 33) × 4
      {G711Law::kMuLaw, 0x80, 32124},  // segment 7, step 15: (63 × 128 - 33) × 4
      {G711Law::kMuLaw, 0x00, -32124},
  };
  for (const auto& p : points) {
    EXPECT_EQ(DecodeG711(p.law, p.code), p.value) << int{p.code};
  }
  for (const G711Law law : {G711Law::kALaw, G711Law::kMuLaw}) {
    // The code of the k-th magnitude, k = segment × 16 + step, with a positive sign.
    auto positive = [law](unsigned k) {
      return static_cast<uint8_t>(law == G711Law::kALaw ? (0x80 | k) ^ 0x55 : ~k & 0xFF);
    };
    for (unsigned k = 0; k < 128; ++k) {
      const int16_t value = DecodeG711(law, positive(k));
      EXPECT_EQ(DecodeG711(law, positive(k) ^ 0x80), -value) << k;
      if (k > 0) {
        EXPECT_GT(value, DecodeG711(law, positive(k - 1))) << k;
      }
    }
  }
}

// An A-law or µ-law file is in memory the 16-bit PCM its codes decode to, plain or extensible,
// with the file's rate and channels; a read of any window gives the same frames.
TEST_F(WaveFormsTest, ALawAndMuLawFilesLoadAsSixteenBitPcm) {
  std::vector<uint8_t> codes(256);
  for (size_t k = 0; k < codes.size(); ++k) codes[k] = static_cast<uint8_t>(k * 7 + 3);
  std::vector<uint8_t> extensibleMuLaw = FormatBody(0xFFFE, 2, 8000, 8);
  AppendLe16(extensibleMuLaw, 22);
  AppendLe16(extensibleMuLaw, 8);
  AppendLe32(extensibleMuLaw, 3);
  AppendLe16(extensibleMuLaw, 7);
  for (uint8_t b :
       {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) {
    extensibleMuLaw.push_back(b);
  }
  const struct {
    const char* name;
    std::vector<uint8_t> format;
    G711Law law;
    int channels;
  } cases[] = {
      {"A-law mono", FormatBody(6, 1, 8000, 8), G711Law::kALaw, 1},
      {"A-law stereo", FormatBody(6, 2, 22050, 8), G711Law::kALaw, 2},
      {"µ-law mono, 18-byte record", Concat({FormatBody(7, 1, 8000, 8), {0, 0}}), G711Law::kMuLaw,
       1},
      {"extensible µ-law stereo", extensibleMuLaw, G711Law::kMuLaw, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One code past the last whole frame of the stereo cases: not a frame.
    std::vector<uint8_t> data = codes;
    data.push_back(0x12);
    const std::string path =
        Write(RiffWave(Concat({Chunk("fmt ", c.format), Chunk("data", data)})));
    CWaveBuffer wave;
    ASSERT_EQ(LoadWave(wave, path, LoadInto::FileMap).status, LoadStatus::Loaded);
    EXPECT_EQ(wave.Format().formatTag, kWaveFormatPcm);
    EXPECT_EQ(wave.BitsPerSample(), 16);
    EXPECT_EQ(wave.Channels(), c.channels);
    EXPECT_EQ(wave.Format().blockAlign, 2 * c.channels);
    EXPECT_EQ(wave.Format().avgBytesPerSec, wave.SampleRate() * 2 * c.channels);
    EXPECT_EQ(wave.Kind(), SampleKind::kInteger);
    EXPECT_EQ(wave.ChannelMask(), 0u);
    const size_t samples = c.channels == 1 ? data.size() : codes.size();
    ASSERT_EQ(wave.ByteLength(), 2 * samples);
    for (size_t k = 0; k < samples; ++k) {
      const auto frame = static_cast<uint32_t>(k / c.channels);
      const int channel = static_cast<int>(k % c.channels) + 1;
      ASSERT_EQ(wave.GetSample(frame, channel), DecodeG711(c.law, data[k])) << k;
    }

    RiffReader reader;
    ASSERT_TRUE(reader.Open(path));
    WaveLayout layout;
    ASSERT_TRUE(ReadWaveLayout(reader, layout).Loaded());
    EXPECT_EQ(layout.fileFrameBytes, c.channels);
    EXPECT_EQ(layout.FrameCount(), samples / c.channels);
    std::vector<uint8_t> window(5 * layout.format.blockAlign, 0xEE);
    ASSERT_EQ(ReadFrames(reader, layout, 7, 5, window.data()), 5u);
    EXPECT_EQ(window, std::vector<uint8_t>(wave.Data() + 7 * layout.format.blockAlign,
                                           wave.Data() + 12 * layout.format.blockAlign));
    // The last frames: fewer arrive than asked, those decoded, and nothing of the pad byte or
    // what follows the data.
    const uint64_t last = layout.FrameCount() - 2;
    ASSERT_EQ(ReadFrames(reader, layout, last, 5, window.data()), 2u);
    EXPECT_EQ(std::memcmp(window.data(), wave.Data() + last * layout.format.blockAlign,
                          2 * layout.format.blockAlign),
              0);
  }
}

// RF64 and BW64 give their sizes in the ds64 chunk; a writer to a pipe leaves them 0, and then
// the file holds what there is, as with the placeholders of RIFF.
TEST_F(WaveFormsTest, RiffFormsOfSixtyFourBitsLoad) {
  const auto fmt = Chunk("fmt ", FormatBody(1, 2, 8000, 16));
  const auto list = Chunk("LIST", Bytes("INFOabcd"));
  const uint64_t fullSize = 4 + 36 + fmt.size() + list.size() + 8 + kSixFrames.size();
  const std::vector<uint8_t> eightBytes(kSixFrames.begin(), kSixFrames.begin() + 8);
  const struct {
    const char* name;
    std::vector<uint8_t> file;
    size_t bytes;
    bool endedEarly;
  } cases[] = {
      {"RF64", Form64("RF64", fullSize, 12, Concat({fmt, list, Data64(kSixFrames)})), 12, false},
      {"BW64", Form64("BW64", fullSize, 12, Concat({fmt, list, Data64(kSixFrames)})), 12, false},
      {"RF64 declaring less data than it holds",
       Form64("RF64", fullSize, 8, Concat({fmt, list, Data64(kSixFrames)})), 8, false},
      {"RF64 written to a pipe", Form64("RF64", 0, 0, Concat({fmt, list, Data64(kSixFrames)})), 12,
       false},
      {"RF64 cut short", Form64("RF64", fullSize + 8, 20, Concat({fmt, list, Data64(kSixFrames)})),
       12, true},
      {"RF64 whose data chunk has its own size",
       Form64("RF64", fullSize, 1000, Concat({fmt, list, Chunk("data", eightBytes)})), 8, false},
      // ffmpeg's -rf64 auto: a RIFF file with room for a ds64 chunk kept as JUNK.
      {"RIFF with a JUNK placeholder",
       RiffWave(
           Concat({Chunk("JUNK", std::vector<uint8_t>(28, 0)), fmt, Chunk("data", kSixFrames)})),
       12, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CWaveBuffer wave;
    const LoadResult result = LoadWave(wave, Write(c.file));
    ASSERT_EQ(result.status, LoadStatus::Loaded);
    EXPECT_EQ(result.endedBeforeDeclaredSize, c.endedEarly);
    EXPECT_EQ(wave.Channels(), 2);
    EXPECT_EQ(wave.BitsPerSample(), 16);
    EXPECT_EQ(std::vector<uint8_t>(wave.Data(), wave.Data() + wave.ByteLength()),
              std::vector<uint8_t>(kSixFrames.begin(), kSixFrames.begin() + c.bytes));
  }
}

// A result that a RIFF file holds gets the RIFF header it always had; one byte more makes it
// RF64, with the sizes in its ds64 chunk.
TEST_F(WaveFormsTest, HeadersTurnRf64ExactlyPastWhatRiffHolds) {
  WaveFormat format{};
  const auto body = FormatBody(1, 2, 44100, 16);
  std::memcpy(&format, body.data(), sizeof format);

  const uint64_t largestRiff = UINT32_MAX - 36;
  std::vector<uint8_t> riff = Bytes("RIFF");
  AppendLe32(riff, UINT32_MAX);
  riff = Concat({riff, Bytes("WAVEfmt "), {16, 0, 0, 0}, body, Bytes("data")});
  AppendLe32(riff, static_cast<uint32_t>(largestRiff));
  EXPECT_EQ(SavedWaveHeader(format, SampleKind::kInteger, 0, largestRiff), riff);

  for (const uint64_t dataBytes : {largestRiff + 1, uint64_t{1} << 32, uint64_t{40} << 30}) {
    SCOPED_TRACE(dataBytes);
    std::vector<uint8_t> rf64 = Bytes("RF64");
    AppendLe32(rf64, 0xFFFFFFFF);
    rf64 = Concat({rf64, Bytes("WAVEds64"), {28, 0, 0, 0}});
    AppendLe64(rf64, 72 + dataBytes);
    AppendLe64(rf64, dataBytes);
    AppendLe64(rf64, dataBytes / 4);
    AppendLe32(rf64, 0);
    rf64 =
        Concat({rf64, Bytes("fmt "), {16, 0, 0, 0}, body, Bytes("data"), {0xFF, 0xFF, 0xFF, 0xFF}});
    EXPECT_EQ(SavedWaveHeader(format, SampleKind::kInteger, 0, dataBytes), rf64);
  }

  // The extensible record is 24 bytes longer, and so RF64 24 bytes sooner.
  WaveFormat extensible = format;
  extensible.formatTag = kWaveFormatExtensible;
  EXPECT_EQ(SavedWaveHeader(extensible, SampleKind::kInteger, 3, UINT32_MAX - 60).size(), 68u);
  const std::vector<uint8_t> header =
      SavedWaveHeader(extensible, SampleKind::kInteger, 3, UINT32_MAX - 59);
  ASSERT_EQ(header.size(), 104u);
  EXPECT_EQ(std::vector<uint8_t>(header.begin(), header.begin() + 4), Bytes("RF64"));
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 48, header.begin() + 56),
            Concat({Bytes("fmt "), {40, 0, 0, 0}}));
}

// What the header says, a loader reads back: an RF64 header with its data loads.
TEST_F(WaveFormsTest, AnRf64HeaderLoadsBack) {
  CWaveBuffer wave;
  wave.SetFormat(2, 8000, 16);
  const std::vector<uint8_t> header =
      SavedWaveHeader(wave.Format(), SampleKind::kInteger, 0, uint64_t{5} << 30);
  // Only the sizes are changed to the few bytes that follow, in the ds64 chunk.
  std::vector<uint8_t> file = Concat({header, kSixFrames});
  std::vector<uint8_t> sizes;
  AppendLe64(sizes, file.size() - 8);
  AppendLe64(sizes, kSixFrames.size());
  AppendLe64(sizes, 3);
  std::copy(sizes.begin(), sizes.end(), file.begin() + 20);
  ASSERT_EQ(LoadWave(wave, Write(file)).status, LoadStatus::Loaded);
  EXPECT_EQ(std::vector<uint8_t>(wave.Data(), wave.Data() + wave.ByteLength()), kSixFrames);
}

}  // namespace
