// Sample access, storage rule and sizing of CWaveBuffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "TestSupport.h"
#include "audio/WaveBuffer.h"

namespace {

// Checks CWaveBuffer on waves whose expected bytes and samples can be worked out by hand. A test
// sets a format, sizes the wave, then writes raw bytes through Data() and reads them with
// GetSample, or stores with PutSample and looks at the bytes, so that the two directions are
// tested apart. SetFormat has to come before the sizing, because it drops the samples and decides
// what silence looks like. GetSample takes a channel number, 1 or 2, while PutSample takes a bit
// mask, where 3 means both, and returns how many stored values wrapped.
struct StoredByteCase {
  int32_t value;
  uint8_t byte;
};

// An 8-bit byte b reads as (b - 128) * 256, so 255 gives 127 * 256 = 32512: the loudest positive
// byte stays short of 32767.
TEST(WaveBufferTest, EightBitSamplesReadInTheSixteenBitScale) {
  CWaveBuffer wave;
  wave.SetFormat(1, 8000, 8);
  wave.ResizeFrames(3);
  wave.Data()[0] = 0;
  wave.Data()[1] = 128;
  wave.Data()[2] = 255;
  EXPECT_EQ(wave.GetSample(0, 1), -32768);
  EXPECT_EQ(wave.GetSample(1, 1), 0);
  EXPECT_EQ(wave.GetSample(2, 1), 32512);
}

TEST(WaveBufferTest, SixteenBitSamplesAreSignedLittleEndian) {
  CWaveBuffer wave;
  wave.SetFormat(1, 8000, 16);
  wave.ResizeFrames(2);
  // Low byte first: 0x8000 is the most negative sample and 0x7FFF the most positive.
  const uint8_t bytes[] = {0x00, 0x80, 0xFF, 0x7F};
  std::memcpy(wave.Data(), bytes, sizeof bytes);
  EXPECT_EQ(wave.GetSample(0, 1), -32768);
  EXPECT_EQ(wave.GetSample(1, 1), 32767);
}

TEST(WaveBufferTest, MonoAnswersChannelOneAndOutsideReadsZero) {
  CWaveBuffer wave;
  FillWave(wave, 1, 8000, 16, {1234, -5});
  EXPECT_EQ(wave.GetSample(0, 2), 1234);
  EXPECT_EQ(wave.GetSample(2, 1), 0);
  // The largest frame number catches a bounds check that adds 1 in 32 bits, which would wrap to 0
  // and let the read through.
  EXPECT_EQ(wave.GetSample(UINT32_MAX, 1), 0);
}

TEST(WaveBufferTest, ThreeChannelWaveIsReadThroughItsFirstTwo) {
  CWaveBuffer wave;
  FillWave(wave, 3, 8000, 16, {10, 20, 30, 40, 50, 60});
  // Frame 1 starts at the fourth sample, so the step from frame to frame is three samples even
  // though the third channel, 60, is not returned.
  EXPECT_EQ(FrameOf(wave, 1), (std::vector<int32_t>{40, 50}));
}

TEST(WaveBufferTest, PartialTrailingFrameIsNotCounted) {
  CWaveBuffer wave;
  wave.SetFormat(2, 8000, 16);
  wave.Resize(10);  // two frames and half of a third
  EXPECT_EQ(wave.FrameCount(), 2u);
  // Bytes 8 and 9 are the left sample of the incomplete frame 2. Holding 0x1234 there shows that
  // the read is stopped by the frame count and not by the byte length.
  wave.Data()[8] = 0x34;
  wave.Data()[9] = 0x12;
  EXPECT_EQ(wave.GetSample(2, 1), 0);
}

// Four ranges are covered. From frame 0 on, the value lies between two frames, and a frame past
// the end counts as 0: at 11.5 it is 901 + trunc(-450.5) = 451. Between -1 and 0 the line through
// frames 0 and 1 is continued: at -0.25 it is 1000 - 0.25 * 2000 = 500. Between -2 and -1 the
// value is s(0) * (p + 1): at -1.5 it is -500. From -2 down it is 0.
TEST(WaveBufferTest, GetSampleAtInterpolatesAndExtendsBeforeTheStart) {
  CWaveBuffer wave;
  std::vector<int32_t> samples(12, 0);
  samples[0] = 1000;
  samples[1] = 3000;
  samples[10] = 100;
  samples[11] = 901;
  FillWave(wave, 1, 8000, 16, samples);
  const struct {
    double position;
    int32_t expected;
  } cases[] = {
      {10.25, 100 + 200},                            // s(10) + trunc((s(11) - s(10)) * 0.25)
      {11.5, 901 - 450},                             // past the last frame toward 0
      {-0.5, 1000 - 1000},                           // straight line through frames 0 and 1
      {-0.25, 1000 - 500}, {-1.5, -500},             // trunc(s(0) * (p + 1))
      {-2.0, 0},           {-3.7, 0},    {1e12, 0},  // far outside, no overflow
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wave.GetSampleAt(c.position, 1), c.expected) << "position " << c.position;
  }
}

// For 8 bits the value is floored to its upper byte, moved up by 128 and cut to 8 bits. -1 floors
// to -1 and gives 127, where truncation would give 128; 40000 gives 156 + 128 = 284, which wraps
// to 28.
TEST(WaveBufferTest, PutSampleWrapsToTheWidthWithoutClipping) {
  const StoredByteCase eightBit[] = {{-1, 127},    {255, 128},  {256, 129},
                                     {32767, 255}, {-32768, 0}, {40000, 28}};
  for (const auto& c : eightBit) {
    CWaveBuffer wave;
    wave.SetFormat(1, 8000, 8);
    wave.ResizeFrames(1);
    wave.PutSample(0, c.value, 1);
    EXPECT_EQ(wave.Data()[0], c.byte) << "value " << c.value;
  }
  CWaveBuffer wave;
  wave.SetFormat(1, 8000, 16);
  wave.ResizeFrames(1);
  wave.PutSample(0, 40000, 1);
  // 40000 - 65536 = -25536: the low 16 bits are kept and read back as signed.
  EXPECT_EQ(wave.GetSample(0, 1), -25536);
}

// One slot of a wide wave: its bytes as stored and the sample they read as.
struct WideSlotCase {
  const char* name;
  int bits;
  SampleKind kind;
  std::vector<uint8_t> bytes;
  int32_t sample;
};

// Copies the float exactly as it lies in memory, so a row can state a number instead of its bytes.
std::vector<uint8_t> BytesOf(float x) {
  std::vector<uint8_t> bytes(4);
  std::memcpy(bytes.data(), &x, 4);
  return bytes;
}

// The argument's type picks the overload: 1.0f gives four bytes and 0.5 eight. The count has to
// agree with the row's bit width, since the tests copy or compare that many bytes.
std::vector<uint8_t> BytesOf(double x) {
  std::vector<uint8_t> bytes(8);
  std::memcpy(bytes.data(), &x, 8);
  return bytes;
}

// Integers of 32 bits lose their low byte by flooring: 0x000001FF reads as 1, and 0xFFFFFF01,
// which is -255, as -1. Floats are multiplied by 8388608, truncated toward zero and held within
// -8388608..8388607, so 1.0 reads as 8388607, one below the full scale. NaN reads as 0.
TEST(WaveBufferTest, WideSamplesReadInTheTwentyFourBitScale) {
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  const WideSlotCase cases[] = {
      {"24-bit most negative", 24, SampleKind::kInteger, {0x00, 0x00, 0x80}, -8388608},
      {"24-bit most positive", 24, SampleKind::kInteger, {0xFF, 0xFF, 0x7F}, 8388607},
      {"24-bit -1", 24, SampleKind::kInteger, {0xFF, 0xFF, 0xFF}, -1},
      {"32-bit drops its low byte", 32, SampleKind::kInteger, {0xFF, 0x01, 0x00, 0x00}, 1},
      {"32-bit negative floors", 32, SampleKind::kInteger, {0x01, 0xFF, 0xFF, 0xFF}, -1},
      {"32-bit most negative", 32, SampleKind::kInteger, {0x00, 0x00, 0x00, 0x80}, -8388608},
      {"float full scale", 32, SampleKind::kFloat, BytesOf(1.0f), 8388607},
      {"float minus full scale", 32, SampleKind::kFloat, BytesOf(-1.0f), -8388608},
      {"float beyond full scale", 32, SampleKind::kFloat, BytesOf(-3.5f), -8388608},
      {"float truncates toward zero", 32, SampleKind::kFloat, BytesOf(-2.75f / 8388608), -2},
      {"float NaN", 32, SampleKind::kFloat, BytesOf(std::nanf("")), 0},
      {"double half scale", 64, SampleKind::kFloat, BytesOf(0.5), 4194304},
      {"double just below a step", 64, SampleKind::kFloat, BytesOf(0.9999999 / 8388608), 0},
      {"double infinity", 64, SampleKind::kFloat, BytesOf(kInfinity), 8388607},
      {"double minus infinity", 64, SampleKind::kFloat, BytesOf(-kInfinity), -8388608},
  };
  for (const auto& c : cases) {
    CWaveBuffer wave;
    wave.SetFormat(1, 8000, c.bits, c.kind);
    wave.ResizeFrames(1);
    std::memcpy(wave.Data(), c.bytes.data(), c.bytes.size());
    EXPECT_EQ(wave.FullScale(), 8388608) << c.name;
    EXPECT_EQ(wave.GetSample(0, 1), c.sample) << c.name;
    // The wave is mono, so channel 2 must give the same sample at these widths too.
    EXPECT_EQ(wave.GetSample(0, 2), c.sample) << c.name;
  }
}

// Integers keep their low 24 bits: 8388613 is 0x800005, and in a 32-bit slot it moves up one byte
// to 0x80000500. Floats are stored as value / 8388608 without a limit, so 3 * 8388608 becomes 3.0.
// A float holds 24 significant bits, so 2^25 + 1 rounds to 2^25 and is stored as 4.0.
TEST(WaveBufferTest, WidePutSampleWrapsIntegersAndKeepsFloatsWhole) {
  const struct {
    const char* name;
    int bits;
    SampleKind kind;
    int32_t value;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"24-bit", 24, SampleKind::kInteger, -2, {0xFE, 0xFF, 0xFF}},
      {"24-bit wraps", 24, SampleKind::kInteger, 8388608, {0x00, 0x00, 0x80}},
      {"32-bit shifts the low 24 bits up", 32, SampleKind::kInteger, 1, {0x00, 0x01, 0x00, 0x00}},
      {"32-bit wraps", 32, SampleKind::kInteger, 8388608 + 5, {0x00, 0x05, 0x00, 0x80}},
      {"float", 32, SampleKind::kFloat, -4194304, BytesOf(-0.5f)},
      {"float beyond full scale", 32, SampleKind::kFloat, 3 * 8388608, BytesOf(3.0f)},
      {"float rounds past 2^24", 32, SampleKind::kFloat, (1 << 25) + 1, BytesOf(4.0f)},
  };
  for (const auto& c : cases) {
    CWaveBuffer wave;
    wave.SetFormat(2, 8000, c.bits, c.kind);
    wave.ResizeFrames(2);
    wave.PutSample(1, c.value, 2);
    const size_t width = c.bytes.size();
    // Frame 1 of a stereo wave, mask 2 (right), is slot 1 * 2 + 1 = 3, so its bytes run from 3 *
    // width to 4 * width.
    const std::vector<uint8_t> stored(wave.Data() + 3 * width, wave.Data() + 4 * width);
    EXPECT_EQ(stored, c.bytes) << c.name;
    EXPECT_TRUE(std::all_of(wave.Data(), wave.Data() + 3 * width, [](uint8_t b) { return b == 0; }))
        << c.name << ": only the slot of the frame and channel asked for changes";
  }
}

TEST(WaveBufferTest, PutSampleMaskSelectsChannels) {
  const struct {
    int mask;
    std::vector<int32_t> frame;
  } cases[] = {{0, {0, 0}}, {1, {7, 0}}, {2, {0, 7}}, {3, {7, 7}}};
  for (const auto& c : cases) {
    CWaveBuffer wave;
    wave.SetFormat(2, 8000, 16);
    wave.ResizeFrames(2);
    // Bit 1 of the mask is the left channel and bit 2 the right; mask 0 stores nothing.
    wave.PutSample(1, 7, c.mask);
    wave.PutSample(2, 7, 3);  // outside: nothing
    EXPECT_EQ(FrameOf(wave, 1), c.frame) << "mask " << c.mask;
    // Still two frames of four bytes: storing past the end does not grow the wave.
    EXPECT_EQ(wave.ByteLength(), 8u);
  }
}

// The block align is channels * bits / 8 in whole bytes, and the byte rate is built on that
// result: 12 bits mono gives 12 / 8 = 1 and so 8000 bytes a second, not 12000.
TEST(WaveBufferTest, SetFormatFillsTheHeaderAndDropsSamples) {
  const struct {
    int channels;
    uint32_t rate;
    int bits;
    uint32_t avgBytes;
    uint16_t blockAlign;
  } cases[] = {{2, 44100, 16, 176400, 4}, {2, 22050, 8, 44100, 2}, {1, 8000, 12, 8000, 1}};
  for (const auto& c : cases) {
    CWaveBuffer wave;
    FillWave(wave, 1, 8000, 16, {1, 2, 3});
    wave.SetFormat(c.channels, c.rate, c.bits);
    EXPECT_EQ(wave.Format().formatTag, 1);
    EXPECT_EQ(wave.Format().avgBytesPerSec, c.avgBytes);
    EXPECT_EQ(wave.Format().blockAlign, c.blockAlign);
    EXPECT_EQ(wave.ByteLength(), 0u);
    EXPECT_EQ(wave.Data(), nullptr);
  }
}

TEST(WaveBufferTest, ResizeKeepsOldBytesAndFillsSilenceOfTheWidth) {
  for (int bits : {8, 16}) {
    CWaveBuffer wave;
    wave.SetFormat(1, 8000, bits);
    wave.Resize(2);
    wave.Data()[0] = 1;
    wave.Data()[1] = 2;
    // Resize counts bytes, not frames, so a 16-bit wave may hold 5 bytes, two and a half samples.
    // Silence is 0x80 at 8 bits because that byte reads as 0.
    wave.Resize(5);
    const uint8_t silence = bits == 8 ? 0x80 : 0x00;
    const std::vector<uint8_t> grown(wave.Data(), wave.Data() + 5);
    EXPECT_EQ(grown, (std::vector<uint8_t>{1, 2, silence, silence, silence})) << bits;
    wave.Resize(1);
    EXPECT_EQ(wave.ByteLength(), 1u);
    EXPECT_EQ(wave.Data()[0], 1);
  }
}

// Past 4 GiB a wave keeps its whole length and its last frames: nothing on the way from a
// frame to its bytes is 32 bits wide. The fresh block is never touched but where it is written.
TEST(WaveBufferTest, AWaveLongerThanFourGibKeepsItsLengthAndLastFrame) {
  CWaveBuffer wave;
  wave.SetFormat(2, 44100, 16);
  // At four bytes a frame this is 4 GiB + 12 bytes, just enough for an offset cut to 32 bits to
  // land on the wave's first frames.
  const uint32_t frames = (1u << 30) + 3;
  ASSERT_TRUE(wave.ResizeFrames(frames));
  EXPECT_EQ(wave.ByteLength(), uint64_t{frames} * 4);
  EXPECT_EQ(wave.FrameCount(), frames);
  EXPECT_EQ(wave.PutSample(frames - 1, 40000, 3), 2u);
  // This is frame 2, at byte 8. The last frame lies at byte 2^32 + 8, so with a 32-bit offset the
  // two would share their bytes and this store would overwrite the 40000.
  EXPECT_EQ(wave.PutSample(frames - 1 - (1u << 30), 1234, 1), 0u);
  EXPECT_EQ(wave.GetSample(frames - 1, 2), 40000 - 65536);
  EXPECT_EQ(wave.GetSample(frames - 1 - (1u << 30), 1), 1234);
  EXPECT_EQ(wave.GetSample(frames - 1 - (1u << 30), 2), 0);
  EXPECT_EQ(wave.Data()[uint64_t{frames - 1} * 4 + 1], (40000 >> 8) & 0xFF);
  // Growing must carry over the frames beyond 4 GiB as well, and the one frame added must be
  // silent.
  ASSERT_TRUE(wave.ResizeFrames(frames + 1));
  EXPECT_EQ(wave.GetSample(frames - 1, 1), 40000 - 65536);
  EXPECT_EQ(wave.GetSample(frames, 1), 0);
}

// A fresh block is silence however it is obtained, also where the memory was used before.
TEST(WaveBufferTest, AFreshWaveIsSilenceInEveryByte) {
  for (int bits : {8, 16}) {
    // One tiny block and one of 3 MiB, as an allocator may serve the two sizes in different ways.
    for (uint32_t bytes : {5u, 3u << 20}) {
      SCOPED_TRACE(std::to_string(bits) + " bit, " + std::to_string(bytes) + " bytes");
      CWaveBuffer wave;
      for (int round = 0; round < 2; ++round) {
        wave.SetFormat(2, 8000, bits);
        ASSERT_TRUE(wave.Resize(bytes));
        const uint8_t silence = bits == 8 ? 0x80 : 0x00;
        EXPECT_EQ(std::count(wave.Data(), wave.Data() + bytes, silence), bytes);
        // 0x5A is silence at neither width, so bytes left over from the first round would lower
        // the count in the second.
        std::fill(wave.Data(), wave.Data() + bytes, uint8_t{0x5A});
      }
    }
  }
}

// A value outside -32768..32767 (wider: -2^23..2^23 - 1) counts once for each channel it is
// stored into, a float beyond full scale as well; widths PutSample does not store, and frames
// past the end, count nothing.
TEST(WaveBufferTest, PutSampleCountsTheValuesItStoresWrapped) {
  struct Case {
    int channels;
    int bits;
    int32_t value;
    int mask;
    uint64_t counted;
    // Rows that leave the kind out test integer samples.
    SampleKind kind = SampleKind::kInteger;
  };
  constexpr SampleKind kFloat = SampleKind::kFloat;
  const Case cases[] = {
      {2, 16, 32767, 3, 0},
      {2, 16, -32768, 3, 0},
      {2, 16, 32768, 3, 2},
      {2, 16, -32769, 1, 1},
      {2, 16, INT32_MIN, 2, 1},
      {2, 16, 40000, 0, 0},
      {1, 16, 40000, 3, 1},
      {2, 8, 32767, 3, 0},
      {2, 8, 40000, 3, 2},
      {1, 8, -40000, 2, 0},
      {2, 24, 40000, 3, 0},
      {2, 16, INT32_MAX, 3, 2},
      {2, 12, 40000, 3, 0},
      {2, 24, 8388608, 3, 2},
      {2, 32, -8388609, 2, 1},
      {2, 32, 8388607, 3, 0, kFloat},
      {2, 32, -8388608, 3, 0, kFloat},
      {2, 32, 8388608, 3, 2, kFloat},
      {2, 32, -8388609, 1, 1, kFloat},
      {1, 64, INT32_MIN, 3, 1, kFloat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " ch, " + std::to_string(c.bits) + " bit" +
                 (c.kind == kFloat ? " float, " : ", ") + std::to_string(c.value) + ", mask " +
                 std::to_string(c.mask));
    CWaveBuffer wave;
    wave.SetFormat(c.channels, 8000, c.bits, c.kind);
    ASSERT_TRUE(wave.ResizeFrames(3));
    EXPECT_EQ(wave.PutSample(1, c.value, c.mask), c.counted);
    EXPECT_EQ(wave.PutSample(3, c.value, c.mask), 0u);  // outside: nothing stored
  }
}

// A window of a longer wave: frames keep their numbers from the wave's start, the wave keeps its
// length, and frames past its end read 0 and take nothing.
TEST(WaveBufferTest, AWindowHoldsItsFramesUnderTheirOwnNumbers) {
  CWaveBuffer wave;
  wave.SetFormat(2, 44100, 16);
  const uint32_t first = 12293;
  ASSERT_TRUE(wave.HoldWindow(first, 10, first + 12));
  EXPECT_EQ(wave.FrameCount(), first + 12);
  EXPECT_EQ(wave.WindowFirst(), first);
  EXPECT_EQ(wave.WindowFrames(), 10u);
  // The byte length covers the ten frames held, 10 * 4, while FrameCount speaks for the whole
  // wave.
  EXPECT_EQ(wave.ByteLength(), 40u);
  wave.PutSample(first, 1234, 1);
  EXPECT_EQ(wave.PutSample(first + 9, 40000, 3), 2u);
  EXPECT_EQ(wave.GetSample(first, 1), 1234);
  EXPECT_EQ(wave.GetSample(first + 9, 2), 40000 - 65536);
  // Data() starts at the window, so its first bytes belong to frame 12293 and not to frame 0.
  EXPECT_EQ(wave.Data()[0] | wave.Data()[1] << 8, 1234);
  // Frames first + 10 and first + 11 are inside the wave but not held, so the test steps over them
  // to the first frame past the end.
  EXPECT_EQ(wave.PutSample(first + 12, 70000, 3), 0u);
  EXPECT_EQ(wave.GetSample(first + 12, 1), 0);
  // Past the end of the wave it cannot reach.
  EXPECT_FALSE(wave.HoldWindow(first, 13, first + 12));
  // Whole again once resized.
  ASSERT_TRUE(wave.ResizeFrames(4));
  EXPECT_EQ(wave.WindowFirst(), 0u);
  EXPECT_EQ(wave.FrameCount(), 4u);
}

#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
// Frames inside the wave but outside the window held are a fault that the checked builds stop.
TEST(WaveBufferDeathTest, FramesOutsideTheWindowStopACheckedBuild) {
  CWaveBuffer wave;
  wave.SetFormat(1, 8000, 16);
  // Frames 100 to 109 are held. The calls below touch the nearest neighbour on either side, 99 and
  // 110. EXPECT_DEATH runs its statement in a child process and matches the text on its stderr.
  ASSERT_TRUE(wave.HoldWindow(100, 10, 1000));
  EXPECT_DEATH(wave.GetSample(99, 1), "outside the window");
  EXPECT_DEATH(wave.PutSample(110, 1, 1), "outside the window");
}
#endif

}  // namespace
