// What WavePlayer hands the device, and how a playing wave takes new samples.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/WaveBuffer.h"
#include "audio/WavePlayer.h"

namespace {

// Takes what a player hands the device and keeps a copy of it.
class RecordingWaveOut : public WaveOut {
 public:
  // Static because the player gets the device object from the factory and the test never holds it;
  // what was last opened and written stays readable here.
  static inline WaveFormat format{};
  static inline std::vector<uint8_t> bytes;

  bool Open(const WaveFormat& opened, PlaybackListener&, uint64_t, std::string&) override {
    format = opened;
    return true;
  }
  // The copy runs from data + from up to data + size, so size counts from the start of the data
  // and not from the offset: size 12 with from 4 keeps eight bytes.
  void Write(const uint8_t* data, uint64_t size, uint64_t from) override {
    bytes.assign(data + from, data + size);
  }
  // Replaces the copy whole, from the first byte, so a test sees the new samples in full whatever
  // had been written before.
  void Switch(const uint8_t* data, uint64_t size) override { bytes.assign(data, data + size); }
  void Reset() override {}
  // The device reports no progress, so the position stays at frame 0 however long a test takes.
  int64_t HeardFrames() const override { return 0; }
  void Close() override {}
};

// Drops the notice that a playback is done; the tests ask IsPlaying() instead.
class NoListener : public PlaybackListener {
 public:
  void PostPlaybackDone(uint64_t) override {}
};

// Installs the recording device for one test.
class WavePlayerTest : public ::testing::Test {
 protected:
  // The factory must be in place before a test calls Play. The bytes are static and would
  // otherwise carry over from the test before; the format needs no clearing, since Open overwrites
  // it.
  void SetUp() override {
    SetWaveOutFactory([] { return std::make_unique<RecordingWaveOut>(); });
    RecordingWaveOut::bytes.clear();
  }
  void TearDown() override { SetWaveOutFactory(nullptr); }

  // Returns a copy, so a snapshot taken before an exchange still holds the old samples after it.
  std::vector<uint8_t> BytesOf(const CWaveBuffer& wave) {
    return std::vector<uint8_t>(wave.Data(), wave.Data() + wave.ByteLength());
  }

  // Members of the fixture outlive the players, which are locals of the test bodies, so the
  // references handed to Play stay valid.
  NoListener m_listener;
  RecordingReporter m_reporter;
};

TEST_F(WavePlayerTest, WideWavesPlayInAFormatTheSinksTakeAndStayAsTheyAre) {
  const struct {
    const char* name;
    int bits;
    SampleKind kind;
    bool extensible;
    uint16_t playedTag;
    uint16_t playedBits;
  } cases[] = {
      {"24-bit", 24, SampleKind::kInteger, false, kWaveFormatFloat, 32},
      {"24-bit extensible", 24, SampleKind::kInteger, true, kWaveFormatFloat, 32},
      {"32-bit extensible", 32, SampleKind::kInteger, true, kWaveFormatPcm, 32},
      {"float extensible", 32, SampleKind::kFloat, true, kWaveFormatFloat, 32},
      {"16-bit", 16, SampleKind::kInteger, false, kWaveFormatPcm, 16},
  };
  // Both ends of the 24-bit range, the smallest steps around zero, zero and half scale. In the
  // 16-bit case the device's bytes are compared with the wave's own, so how these values fit 16
  // bits doesn't matter.
  const int32_t values[] = {-8388608, 8388607, 1, -1, 0, 4194304};
  for (const auto& c : cases) {
    CWaveBuffer wave;
    WavePlayer player;
    wave.SetFormat(2, 48000, c.bits, c.kind);
    if (c.extensible) wave.MakeExtensible(0x3);
    wave.ResizeFrames(3);
    // Fills the frames in interleaved order: k = 3 goes to frame 1 with mask 2, the second
    // channel. The loop over the device's floats relies on this order.
    for (uint32_t k = 0; k < 6; ++k) wave.PutSample(k / 2, values[k], k % 2 == 0 ? 1 : 2);
    // Serves twice: as what the device must get when nothing is converted, and as what the wave
    // must still hold after Stop.
    const std::vector<uint8_t> before = BytesOf(wave);
    ASSERT_TRUE(player.Play(wave, m_listener, m_reporter)) << c.name;
    const WaveFormat& played = RecordingWaveOut::format;
    EXPECT_EQ(played.formatTag, c.playedTag) << c.name;
    EXPECT_EQ(played.bitsPerSample, c.playedBits) << c.name;
    // Two channels of 32 bits make 8 bytes a frame, and of 16 bits 4; at 48000 frames that is
    // 384000 or 192000 bytes a second.
    EXPECT_EQ(played.blockAlign, 2 * c.playedBits / 8) << c.name;
    EXPECT_EQ(played.avgBytesPerSec, 48000u * played.blockAlign) << c.name;
    ASSERT_EQ(RecordingWaveOut::bytes.size(), 3u * played.blockAlign) << c.name;
    if (c.bits == 24) {
      for (size_t k = 0; k < 6; ++k) {
        float x;
        std::memcpy(&x, RecordingWaveOut::bytes.data() + 4 * k, 4);
        // Exact comparison holds because a float's 24 significant bits take any of these values
        // and dividing by a power of two loses nothing: 4194304 becomes 0.5 and -8388608 becomes
        // -1.
        EXPECT_EQ(x, values[k] / 8388608.0f) << c.name << " sample " << k;
      }
    } else {
      EXPECT_EQ(RecordingWaveOut::bytes, before) << c.name;
    }
    player.Stop();
    EXPECT_EQ(BytesOf(wave), before) << c.name;
  }
}

// A 24-bit wave is heard from its float copy: a playing wave that takes other samples hands
// the device the copy of those, whether it was made beforehand, not at all, or from a wave
// other than the one taken, and keeps playing as the same playback.
TEST_F(WavePlayerTest, APlayingWaveThatTakesOtherSamplesPlaysThemOn) {
  enum class Beforehand { kPrepared, kNothing, kPreparedForOthers };
  for (const int bits : {16, 24}) {
    for (const Beforehand beforehand :
         {Beforehand::kPrepared, Beforehand::kNothing, Beforehand::kPreparedForOthers}) {
      const char* const names[] = {"prepared", "not prepared", "prepared from another wave"};
      SCOPED_TRACE(testing::Message() << bits << " bits, " << names[static_cast<int>(beforehand)]);
      CWaveBuffer playing;
      CWaveBuffer built;
      WavePlayer player;
      playing.SetFormat(2, 44100, bits);
      playing.ResizeFrames(2);
      // Gives the old content a sample of its own in both channels, so that old and new bytes
      // differ in more than length.
      playing.PutSample(0, 1000, 3);
      ASSERT_TRUE(player.Play(playing, m_listener, m_reporter));
      const uint64_t playback = player.CurrentPlayback();

      // Three frames against the two that play, so the exchange changes the length as well as the
      // samples.
      built.SetFormat(2, 44100, bits);
      built.ResizeFrames(3);
      built.PutSample(2, -5, 1);
      built.PutSample(2, 40000, 2);
      // Has the format and length of the built wave but none of its samples, so a copy made from
      // it can't be told apart by size.
      CWaveBuffer another;
      another.SetFormat(2, 44100, bits);
      another.ResizeFrames(3);
      PlayedSound heard;
      if (beforehand != Beforehand::kNothing) {
        // The conditional yields the buffer itself and not a copy, so Prepare sees the very object
        // that is exchanged later, or the other one.
        ASSERT_TRUE(heard.Prepare(beforehand == Beforehand::kPrepared ? built : another));
      }
      const std::vector<uint8_t> builtBytes = BytesOf(built);
      const std::vector<uint8_t> playedBytes = BytesOf(playing);
      player.ExchangeContent(playing, built, std::move(heard));

      EXPECT_EQ(BytesOf(playing), builtBytes);
      EXPECT_EQ(BytesOf(built), playedBytes);
      EXPECT_EQ(playing.FrameCount(), 3u);
      EXPECT_TRUE(player.IsPlaying());
      EXPECT_EQ(player.CurrentPlayback(), playback);
      if (bits == 16) {
        EXPECT_EQ(RecordingWaveOut::bytes, builtBytes);
      } else {
        // Three frames of two channels make six floats; floats 4 and 5 are frame 2, which got -5
        // and 40000.
        ASSERT_EQ(RecordingWaveOut::bytes.size(), 6 * sizeof(float));
        float last[2];
        std::memcpy(last, RecordingWaveOut::bytes.data() + 4 * sizeof(float), sizeof last);
        EXPECT_EQ(last[0], -5 / 8388608.0f);
        EXPECT_EQ(last[1], 40000 / 8388608.0f);
      }
    }
  }
}

// The device cannot go on in another format: the playback ends.
TEST_F(WavePlayerTest, AWaveOfAnotherFormatStopsThePlayback) {
  CWaveBuffer playing;
  CWaveBuffer built;
  WavePlayer player;
  playing.SetFormat(2, 44100, 16);
  playing.ResizeFrames(4);
  ASSERT_TRUE(player.Play(playing, m_listener, m_reporter));
  // Differs from the playing wave in the sample rate alone. The contents still change places, as
  // the swapped rates below show, even though the playback ends.
  built.SetFormat(2, 22050, 16);
  built.ResizeFrames(4);
  player.ExchangeContent(playing, built);
  EXPECT_FALSE(player.IsPlaying());
  EXPECT_EQ(playing.SampleRate(), 22050u);
  EXPECT_EQ(built.SampleRate(), 44100u);
}

// Only the wave that plays carries the device along; the one given its samples would leave
// the device reading what is now another wave's, so its playback ends.
TEST_F(WavePlayerTest, TheDeviceFollowsOnlyTheWaveThatPlays) {
  enum class Plays { kFirst, kSecond, kNeither };
  for (const Plays plays : {Plays::kFirst, Plays::kSecond, Plays::kNeither}) {
    const char* const names[] = {"the first plays", "the second plays", "neither plays"};
    SCOPED_TRACE(names[static_cast<int>(plays)]);
    CWaveBuffer first;
    CWaveBuffer second;
    CWaveBuffer third;
    WavePlayer player;
    for (CWaveBuffer* wave : {&first, &second, &third}) {
      wave->SetFormat(1, 8000, 16);
      wave->ResizeFrames(2);
    }
    // A different value in each wave lets the recorded bytes tell which one the device was given.
    first.PutSample(0, 1, 1);
    second.PutSample(0, 2, 1);
    third.PutSample(0, 3, 1);
    // A reference, since the player must be given one of the three waves themselves; a copy would
    // be a fourth wave that no exchange touches.
    const CWaveBuffer& played = plays == Plays::kFirst    ? first
                                : plays == Plays::kSecond ? second
                                                          : third;
    ASSERT_TRUE(player.Play(played, m_listener, m_reporter));
    const std::vector<uint8_t> heardBefore = RecordingWaveOut::bytes;
    const std::vector<uint8_t> secondBytes = BytesOf(second);
    player.ExchangeContent(first, second);
    EXPECT_EQ(player.IsPlaying(), plays != Plays::kSecond);
    // When the second wave plays, its playback ends and the device gets nothing new, so the bytes
    // stay as they were before the exchange.
    EXPECT_EQ(RecordingWaveOut::bytes, plays == Plays::kFirst ? secondBytes : heardBefore);
  }
}

}  // namespace
