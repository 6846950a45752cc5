// A stream renders a window at a time what the whole render in memory renders at once: the same
// file bytes and the same count of wrapped values, whatever the window size, for every effect
// on random sources and controls, with delays, echo taps and pitch split's window straddling
// the windows' edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WaveHeader.h"
#include "audio/WrapRecord.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "stream/StreamFile.h"
#include "stream/StreamRender.h"

namespace {

struct SourceShape {
  int channels;
  int bits;
  bool isFloat;
  uint32_t rate;
};

// Frames from a source held whole in memory; after cutAfter frames the source ends early.
class MemorySource : public StreamSource {
 public:
  explicit MemorySource(const CWaveBuffer& wave, uint64_t cutAfter = UINT64_MAX)
      : m_wave(wave), m_cutAfter(cutAfter) {}
  uint64_t Read(uint32_t first, uint32_t count, uint8_t* dst) override {
    const uint64_t end =
        std::min<uint64_t>({uint64_t{first} + count, m_wave.FrameCount(), m_cutAfter});
    const uint64_t arrived = end > first ? end - first : 0;
    const size_t frameBytes = m_wave.Format().blockAlign;
    // An empty wave holds no bytes at all, and memcpy must not be given its null pointer.
    if (arrived != 0) {
      std::memcpy(dst, m_wave.Data() + size_t{first} * frameBytes, arrived * frameBytes);
    }
    return arrived;
  }
  // Scattered over the page, so that among many windows some are moved earlier for the copy
  // and must still give the same bytes.
  std::optional<uint32_t> OffsetInPage(uint32_t frame) const override {
    return static_cast<uint32_t>((uint64_t{frame} * 2654435761u) % kPageBytes);
  }

 private:
  const CWaveBuffer& m_wave;
  uint64_t m_cutAfter;
};

class MemorySink : public StreamSink {
 public:
  bool Write(const uint8_t* bytes, size_t size) override {
    this->bytes.insert(this->bytes.end(), bytes, bytes + size);
    return true;
  }
  std::vector<uint8_t> bytes;
};

// A pipe: frames forward only, its length found where it stops.
class PipeSource : public StreamSource {
 public:
  PipeSource(const CWaveBuffer& wave, uint64_t arrives) : m_wave(wave), m_arrives(arrives) {}
  uint64_t Read(uint32_t first, uint32_t count, uint8_t* dst) override {
    if (first < m_next) ADD_FAILURE() << "frame " << first << " read again after " << m_next;
    const uint64_t end = std::min<uint64_t>(uint64_t{first} + count, m_arrives);
    const uint64_t arrived = end > first ? end - first : 0;
    const size_t frameBytes = m_wave.Format().blockAlign;
    if (arrived != 0) {
      std::memcpy(dst, m_wave.Data() + size_t{first} * frameBytes, arrived * frameBytes);
    }
    m_next = static_cast<uint32_t>(first + arrived);
    return arrived;
  }
  bool LengthKnown() const override { return false; }

 private:
  const CWaveBuffer& m_wave;
  uint64_t m_arrives;
  uint32_t m_next = 0;
};

// A seekable file's sink.
class RewritableSink : public MemorySink {
 public:
  bool CanRewrite() override { return true; }
  bool Rewrite(uint64_t offset, const uint8_t* data, size_t size) override {
    if (offset + size > bytes.size()) return false;
    std::memcpy(bytes.data() + offset, data, size);
    return true;
  }
};

class ProgressLog : public ProgressText {
 public:
  void SetText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

// Random samples of every kind: integers over their whole range, floats mostly inside full
// scale with a few beyond it and a few not numbers at all.
void FillRandom(CWaveBuffer& wave, std::mt19937& rng) {
  uint8_t* bytes = wave.Data();
  const size_t size = wave.ByteLength();
  if (wave.Kind() == SampleKind::kInteger) {
    for (size_t k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(rng());
    return;
  }
  std::uniform_real_distribution<double> value(-1.2, 1.2);
  const size_t width = wave.BitsPerSample() / 8;
  for (size_t at = 0; at + width <= size; at += width) {
    double x = value(rng);
    if (rng() % 100 == 0) x = rng() % 2 ? std::numeric_limits<double>::quiet_NaN() : 1e9;
    if (width == 4) {
      const auto word = std::bit_cast<uint32_t>(static_cast<float>(x));
      std::memcpy(bytes + at, &word, 4);
    } else {
      std::memcpy(bytes + at, &x, 8);
    }
  }
}

void MakeSource(const SourceShape& shape, uint32_t frames, std::mt19937& rng, CWaveBuffer& wave) {
  wave.SetFormat(shape.channels, shape.rate, shape.bits,
                 shape.isFloat ? SampleKind::kFloat : SampleKind::kInteger);
  ASSERT_TRUE(wave.ResizeFrames(frames));
  FillRandom(wave, rng);
}

// Every control somewhere in its range: its ends, its start, or anywhere between.
ParameterValues RandomValues(const EffectDescriptor& effect, std::mt19937& rng) {
  ParameterValues values;
  for (const ParameterSpec& parameter : effect.parameters) {
    ParameterValue value;
    const auto between = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(rng);
    };
    switch (parameter.kind) {
      case ControlKind::Slider: {
        const int pick = between(0, 3);
        value.position = pick == 0   ? parameter.minimum
                         : pick == 1 ? parameter.maximum
                         : pick == 2 ? parameter.start
                                     : between(parameter.minimum, parameter.maximum);
        break;
      }
      case ControlKind::RadioPair:
        value.position = between(0, 1);
        break;
      case ControlKind::Chart:
        for (uint32_t k = 0; k < parameter.chart.count; ++k) {
          value.points.push_back(between(parameter.chart.minimum, parameter.chart.maximum));
        }
        break;
    }
    values.push_back(value);
  }
  return values;
}

// The saved file of the whole render in memory, empty when the render declined.
struct Whole {
  std::vector<uint8_t> file;
  size_t headerSize = 0;
  uint64_t wrapped = 0;
  std::vector<std::string> messages;
};

Whole RenderWhole(const EffectDescriptor& effect, const CWaveBuffer& source,
                  const ParameterValues& values) {
  Whole whole;
  CWaveBuffer result;
  WrapRecord wraps;
  RecordingReporter reporter;
  RenderContext context{reporter};
  if (PrepareResult(source, result, reporter) &&
      RunRenderStep(effect, source, result, wraps, values, context)) {
    whole.file =
        SavedWaveHeader(result.Format(), result.Kind(), result.ChannelMask(), result.ByteLength());
    whole.headerSize = whole.file.size();
    whole.file.insert(whole.file.end(), result.Data(), result.Data() + result.ByteLength());
    whole.wrapped = wraps.Total();
  }
  whole.messages = reporter.messages;
  return whole;
}

struct Streamed {
  StreamOutcome outcome;
  std::vector<uint8_t> file;
  std::vector<std::string> messages;
  std::vector<std::string> progress;
};

Streamed RenderStreamed(const EffectDescriptor& effect, const CWaveBuffer& whole,
                        const ParameterValues& values, uint32_t windowFrames,
                        uint64_t cutAfter = UINT64_MAX) {
  Streamed streamed;
  CWaveBuffer source;
  source.SetFormat(whole.Channels(), whole.SampleRate(), whole.BitsPerSample(), whole.Kind());
  MemorySource in(whole, cutAfter);
  MemorySink sink;
  RecordingReporter reporter;
  ProgressLog progress;
  RenderContext context{reporter, &progress};
  streamed.outcome =
      RenderStream(effect, values, source, whole.FrameCount(), in, sink, context, windowFrames);
  streamed.file = std::move(sink.bytes);
  streamed.messages = reporter.messages;
  streamed.progress = progress.texts;
  return streamed;
}

// Renders from a pipe that gives the first `arrives` frames of whole and then ends, its frame
// count `bound` as its header would say; through RenderHeldWhole where the effect needs the
// length first.
Streamed RenderPiped(const EffectDescriptor& effect, const CWaveBuffer& whole,
                     const ParameterValues& values, uint32_t windowFrames, uint32_t arrives,
                     uint32_t bound, bool rewritable) {
  Streamed streamed;
  CWaveBuffer source;
  source.SetFormat(whole.Channels(), whole.SampleRate(), whole.BitsPerSample(), whole.Kind());
  PipeSource in(whole, arrives);
  RewritableSink seekable;
  MemorySink straight;
  MemorySink& sink = rewritable ? seekable : straight;
  RecordingReporter reporter;
  RenderContext context{reporter};
  if (effect.reach(values, whole.SampleRate(), bound).needsLength) {
    streamed.outcome =
        RenderHeldWhole(effect, values, source, bound, in, sink, context, windowFrames);
  } else {
    streamed.outcome = RenderStream(effect, values, source, bound, in, sink, context, windowFrames);
  }
  streamed.file = std::move(sink.bytes);
  streamed.messages = reporter.messages;
  return streamed;
}

// The first frames of a wave.
void CopyFirstFrames(const CWaveBuffer& wave, uint32_t frames, CWaveBuffer& first) {
  first.SetFormat(wave.Channels(), wave.SampleRate(), wave.BitsPerSample(), wave.Kind());
  ASSERT_TRUE(first.ResizeFrames(frames));
  std::memcpy(first.Data(), wave.Data(), first.ByteLength());
}

// The file with the sizes of a stream of unknown length in its RIFF and data headers.
std::vector<uint8_t> WithUnknownSizes(std::vector<uint8_t> file, size_t headerSize) {
  for (const size_t at : {size_t{4}, headerSize - 4}) std::memset(file.data() + at, 0xFF, 4);
  return file;
}

// True, checking that the stream declined as the whole render did and wrote nothing, when the
// whole render declined; otherwise checks that the stream rendered.
bool DeclinedAsTheWholeRender(const Whole& whole, const Streamed& streamed) {
  if (!whole.file.empty()) {
    EXPECT_EQ(streamed.outcome.status, StreamStatus::Rendered);
    return false;
  }
  EXPECT_EQ(streamed.outcome.status, StreamStatus::Declined);
  EXPECT_TRUE(streamed.file.empty());
  EXPECT_EQ(streamed.messages, whole.messages);
  return true;
}

// Where two files first differ, or nothing.
std::string FileDifference(const std::vector<uint8_t>& expected,
                           const std::vector<uint8_t>& actual) {
  if (expected == actual) return {};
  const auto mismatch =
      std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
  return "files of " + std::to_string(expected.size()) + " and " + std::to_string(actual.size()) +
         " bytes first differ at byte " + std::to_string(mismatch.first - expected.begin());
}

constexpr SourceShape kShapes[] = {
    {1, 8, false, 8000},   {2, 8, false, 22050},  {1, 16, false, 44100}, {2, 16, false, 44100},
    {2, 16, false, 12345}, {1, 24, false, 96000}, {2, 24, false, 48000}, {2, 32, false, 11025},
    {1, 32, true, 44100},  {2, 32, true, 8000},   {2, 64, true, 22050},  {2, 16, false, 1000},
};

// Odd and tiny windows, so that every delay and tap reaches across several window edges.
constexpr uint32_t kWindows[] = {1, 7, 64, 333, 1000, 4097};

TEST(StreamRenderTest, EveryWindowSizeGivesTheBytesOfTheWholeRender) {
  std::mt19937 rng(11);
  for (const EffectDescriptor* effect : AllEffects()) {
    for (int round = 0; round < 12; ++round) {
      const SourceShape& shape = kShapes[rng() % std::size(kShapes)];
      const auto frames = static_cast<uint32_t>(1 + rng() % 6000);
      CWaveBuffer source;
      MakeSource(shape, frames, rng, source);
      const ParameterValues values = RandomValues(*effect, rng);
      const Whole whole = RenderWhole(*effect, source, values);
      // At most a few hundred windows, each a handover to the writing thread.
      const uint32_t window = std::max(kWindows[rng() % std::size(kWindows)], frames / 300);
      SCOPED_TRACE(std::string(effect->cliName) + ", " + std::to_string(shape.channels) + " ch, " +
                   std::to_string(shape.bits) + (shape.isFloat ? " bit float, " : " bit, ") +
                   std::to_string(shape.rate) + " Hz, " + std::to_string(frames) +
                   " frames, windows of " + std::to_string(window));
      const Streamed streamed = RenderStreamed(*effect, source, values, window);
      if (DeclinedAsTheWholeRender(whole, streamed)) continue;
      EXPECT_EQ(FileDifference(whole.file, streamed.file), "");
      EXPECT_EQ(streamed.outcome.wrapped, whole.wrapped);
      EXPECT_TRUE(streamed.messages.empty());
    }
  }
}

// The default window on a source several windows long, on every thread the machine gives.
TEST(StreamRenderTest, TheDefaultWindowOnALongSourceGivesTheBytesOfTheWholeRender) {
  std::mt19937 rng(12);
  CWaveBuffer source;
  const SourceShape stereo16 = {2, 16, false, 44100};
  CWaveBuffer result;
  FormatResultFor(source, result);
  MakeSource(stereo16, 0, rng, source);
  FormatResultFor(source, result);
  const uint32_t window = DefaultWindowFrames(result);
  MakeSource(stereo16, 2 * window + window / 2 + 17, rng, source);
  for (const EffectDescriptor* effect : AllEffects()) {
    SCOPED_TRACE(effect->cliName);
    const ParameterValues values = RandomValues(*effect, rng);
    const Whole whole = RenderWhole(*effect, source, values);
    const Streamed streamed = RenderStreamed(*effect, source, values, 0);
    ASSERT_EQ(streamed.outcome.status, StreamStatus::Rendered);
    EXPECT_EQ(FileDifference(whole.file, streamed.file), "");
    EXPECT_EQ(streamed.outcome.wrapped, whole.wrapped);
    // A counter of the windows, wiped at the end.
    ASSERT_GE(streamed.progress.size(), 5u);
    EXPECT_EQ(streamed.progress.front(), "[0/3]");
    EXPECT_EQ(streamed.progress[streamed.progress.size() - 2], "[3/3]");
    EXPECT_EQ(streamed.progress.back(), "");
  }
}

// Loud sources and controls at their strongest wrap in many windows; the counts add up.
TEST(StreamRenderTest, WrapsAreCountedOverEveryWindow) {
  std::mt19937 rng(13);
  CWaveBuffer source;
  MakeSource({2, 16, false, 44100}, 50'000, rng, source);
  for (const EffectDescriptor* effect : AllEffects()) {
    SCOPED_TRACE(effect->cliName);
    ParameterValues values = StartValues(*effect);
    for (size_t k = 0; k < values.size(); ++k) {
      if (effect->parameters[k].kind == ControlKind::Slider) {
        values[k].position = effect->parameters[k].maximum;
      }
    }
    const Whole whole = RenderWhole(*effect, source, values);
    const Streamed streamed = RenderStreamed(*effect, source, values, 4099);
    ASSERT_EQ(streamed.outcome.status, StreamStatus::Rendered);
    EXPECT_EQ(FileDifference(whole.file, streamed.file), "");
    EXPECT_EQ(streamed.outcome.wrapped, whole.wrapped);
  }
}

// Windows whose edges fall inside the block kernels' blocks and inside blocks of the wrap
// record, in each layout at rates where the kernels take whole blocks.
TEST(StreamRenderTest, WindowEdgesInsideKernelBlocksGiveTheBytesOfTheWholeRender) {
  std::mt19937 rng(15);
  constexpr SourceShape kLayouts[] = {
      {1, 8, false, 8000},  {2, 8, false, 8000},   {1, 16, false, 44100}, {2, 16, false, 1000},
      {1, 24, false, 8000}, {2, 24, false, 48000}, {2, 32, false, 1000},  {1, 32, true, 44100},
      {2, 32, true, 96000}, {2, 64, true, 8000}};
  for (const EffectDescriptor* effect : AllEffects()) {
    for (const SourceShape& shape : kLayouts) {
      CWaveBuffer source;
      MakeSource(shape, 3 * 4096 + 77, rng, source);
      const ParameterValues values = RandomValues(*effect, rng);
      const Whole whole = RenderWhole(*effect, source, values);
      if (whole.file.empty()) continue;
      for (uint32_t window : {63u, 65u, 4095u, 4097u}) {
        SCOPED_TRACE(std::string(effect->cliName) + ", " + std::to_string(shape.channels) +
                     " ch, " + std::to_string(shape.bits) +
                     (shape.isFloat ? " bit float" : " bit") + ", windows of " +
                     std::to_string(window));
        const Streamed streamed = RenderStreamed(*effect, source, values, window);
        ASSERT_EQ(streamed.outcome.status, StreamStatus::Rendered);
        EXPECT_EQ(FileDifference(whole.file, streamed.file), "");
        EXPECT_EQ(streamed.outcome.wrapped, whole.wrapped);
      }
    }
  }
}

// The echoes into the wider results at full input level, so that sums pass full scale in
// every window, with window edges inside the echo's tiles and blocks: a float result holds its
// sums beyond full scale, which the next window's taps must not see.
TEST(StreamRenderTest, EchoWindowEdgesOnWideResultsGiveTheBytesOfTheWholeRender) {
  std::mt19937 rng(16);
  constexpr SourceShape kWide[] = {{1, 24, false, 8000}, {2, 24, false, 22050},
                                   {2, 32, false, 8000}, {1, 32, true, 11025},
                                   {2, 32, true, 8000},  {2, 64, true, 8000}};
  for (const char* name : {"hall-echo", "street-echo"}) {
    const EffectDescriptor& effect = *FindEffect(name);
    for (const SourceShape& shape : kWide) {
      CWaveBuffer source;
      MakeSource(shape, 3 * 4096 + 77, rng, source);
      ParameterValues values = RandomValues(effect, rng);
      for (size_t k = 0; k < values.size(); ++k) {
        if (std::string(effect.parameters[k].cliName) == "input-level") {
          values[k].position = effect.parameters[k].maximum;
        }
      }
      const Whole whole = RenderWhole(effect, source, values);
      EXPECT_GT(whole.wrapped, 0u);
      for (uint32_t window : {63u, 65u, 1023u, 1025u, 4097u}) {
        SCOPED_TRACE(std::string(name) + ", " + std::to_string(shape.channels) + " ch, " +
                     std::to_string(shape.bits) + (shape.isFloat ? " bit float" : " bit") +
                     ", windows of " + std::to_string(window));
        const Streamed streamed = RenderStreamed(effect, source, values, window);
        ASSERT_EQ(streamed.outcome.status, StreamStatus::Rendered);
        EXPECT_EQ(FileDifference(whole.file, streamed.file), "");
        EXPECT_EQ(streamed.outcome.wrapped, whole.wrapped);
      }
    }
  }
}

// A source that gives fewer frames than it has ends the stream as cut, at whatever window.
TEST(StreamRenderTest, ASourceThatEndsEarlyEndsTheStreamAsCut) {
  std::mt19937 rng(14);
  CWaveBuffer source;
  MakeSource({2, 16, false, 44100}, 10'000, rng, source);
  const EffectDescriptor& echo = *FindEffect("hall-echo");
  for (uint64_t cut : {0u, 1u, 2999u, 9999u}) {
    SCOPED_TRACE("cut after " + std::to_string(cut));
    const Streamed streamed = RenderStreamed(echo, source, StartValues(echo), 1000, cut);
    EXPECT_EQ(streamed.outcome.status, StreamStatus::SourceCut);
  }
}

// Frames past 2^31 are found in 64 bits: a window there renders as a window near the start of a
// source with the same pattern (before, the interpolating effects read frame INT32_MIN instead).
TEST(StreamRenderTest, WindowsPastTwoToThe31FramesReadTheirOwnFrames) {
  constexpr uint32_t kFrames = (uint32_t{1} << 31) + 300'000;
  constexpr uint32_t kHeld = 400'000;
  constexpr uint32_t kResultHeld = 2000;
  // Effects that do not depend on the frame's number; the pattern's period divides the distance
  // between the two windows.
  for (const char* name : {"wide-space", "pitch-split"}) {
    SCOPED_TRACE(name);
    const EffectDescriptor& effect = *FindEffect(name);
    std::vector<int16_t> frames;
    for (const uint32_t center : {uint32_t{1} << 20, uint32_t{1} << 31}) {
      CWaveBuffer source;
      source.SetFormat(1, 44100, 16);
      const uint32_t first = center - kHeld / 2;
      ASSERT_TRUE(source.HoldWindow(first, kHeld, kFrames));
      auto* samples = reinterpret_cast<int16_t*>(source.Data());
      for (uint32_t k = 0; k < kHeld; ++k) {
        samples[k] = static_cast<int16_t>((first + k) % 16 * 500 - 4000);
      }
      CWaveBuffer result;
      result.SetFormat(2, 44100, 16);
      ASSERT_TRUE(result.HoldWindow(center - kResultHeld / 2, kResultHeld, kFrames));
      WrapRecord wraps;
      RecordingReporter reporter;
      RenderContext context{reporter};
      ASSERT_TRUE(RunRenderStep(effect, source, result, wraps, StartValues(effect), context));
      const auto* stored = reinterpret_cast<const int16_t*>(result.Data());
      frames.insert(frames.end(), stored, stored + 2 * kResultHeld);
    }
    EXPECT_TRUE(std::equal(frames.begin(), frames.begin() + 2 * kResultHeld,
                           frames.begin() + 2 * kResultHeld));
  }
}

}  // namespace

// A pipe's frames, read forward only a window at a time, give the bytes of the whole render of
// the frames that arrived, whether its header declared them, more, or a writer's placeholder;
// a target that can seek gets the exact header last, one that cannot the sizes of unknown length
// (or the exact ones where the pipe ended within the first window).
TEST(StreamRenderTest, APipeGivesTheBytesOfTheWholeRenderOfWhatArrived) {
  std::mt19937 rng(21);
  for (const EffectDescriptor* effect : AllEffects()) {
    for (int round = 0; round < 10; ++round) {
      const SourceShape& shape = kShapes[rng() % std::size(kShapes)];
      const auto frames = static_cast<uint32_t>(1 + rng() % 6000);
      CWaveBuffer source;
      MakeSource(shape, frames, rng, source);
      const auto arrives = static_cast<uint32_t>(round % 3 == 0   ? frames
                                                 : rng() % 3 == 0 ? rng() % 4
                                                                  : rng() % (frames + 1));
      CWaveBuffer arrived;
      CopyFirstFrames(source, arrives, arrived);
      const ParameterValues values = RandomValues(*effect, rng);
      const Whole whole = RenderWhole(*effect, arrived, values);
      const uint32_t window = std::max(kWindows[rng() % std::size(kWindows)], frames / 300);
      const uint32_t placeholder = 0x7FFFF000u / source.Format().blockAlign;
      for (const uint32_t bound :
           {frames, frames + 1 + static_cast<uint32_t>(rng() % 999), placeholder}) {
        for (const bool rewritable : {true, false}) {
          SCOPED_TRACE(std::string(effect->cliName) + ", " + std::to_string(shape.channels) +
                       " ch, " + std::to_string(shape.bits) + " bit, " + std::to_string(arrives) +
                       " of " + std::to_string(frames) + " frames arrive, bound " +
                       std::to_string(bound) + ", windows of " + std::to_string(window) +
                       (rewritable ? ", seekable" : ", straight"));
          const Streamed streamed =
              RenderPiped(*effect, source, values, window, arrives, bound, rewritable);
          if (DeclinedAsTheWholeRender(whole, streamed)) continue;
          EXPECT_EQ(streamed.outcome.sourceFrames, arrives);
          EXPECT_EQ(streamed.outcome.wrapped, whole.wrapped);
          if (rewritable || streamed.file == whole.file) {
            EXPECT_EQ(FileDifference(whole.file, streamed.file), "");
          } else {
            EXPECT_EQ(FileDifference(WithUnknownSizes(whole.file, whole.headerSize), streamed.file),
                      "");
          }
        }
      }
    }
  }
}

// A source without a whole frame still gives a whole file: the header, and an echo's tail.
TEST(StreamRenderTest, ASourceWithoutFramesGivesAWholeFile) {
  CWaveBuffer empty;
  empty.SetFormat(2, 44100, 16);
  for (const EffectDescriptor* effect : AllEffects()) {
    SCOPED_TRACE(effect->cliName);
    const ParameterValues values = StartValues(*effect);
    const Whole whole = RenderWhole(*effect, empty, values);
    ASSERT_FALSE(whole.file.empty());
    for (const bool known : {true, false}) {
      const Streamed streamed = known ? RenderStreamed(*effect, empty, values, 1000)
                                      : RenderPiped(*effect, empty, values, 1000, 0, 0, false);
      ASSERT_EQ(streamed.outcome.status, StreamStatus::Rendered);
      EXPECT_EQ(FileDifference(whole.file, streamed.file), "");
    }
  }
}

// At a rate of a few hertz the longest echo is a few frames, so a pipe's bound (one past the
// longest source) comes near 2^32; the frames a render reads before the first one still read
// as silence, not as frames of the window held.
TEST(StreamRenderTest, APipeAtAFewHertzGivesTheBytesOfTheWholeRender) {
  std::mt19937 rng(31);
  for (const uint32_t rate : {1u, 2u, 3u, 30u}) {
    const SourceShape shape{2, 32, true, rate};
    CWaveBuffer source;
    MakeSource(shape, 300, rng, source);
    const uint32_t bound = static_cast<uint32_t>(MaxSourceFrames(source.Format()) + 1);
    for (const EffectDescriptor* effect : AllEffects()) {
      SCOPED_TRACE(std::string(effect->cliName) + " at " + std::to_string(rate) + " Hz");
      const ParameterValues values = RandomValues(*effect, rng);
      const Whole whole = RenderWhole(*effect, source, values);
      const Streamed streamed = RenderPiped(*effect, source, values, 7, 300, bound, true);
      if (DeclinedAsTheWholeRender(whole, streamed)) continue;
      EXPECT_EQ(FileDifference(whole.file, streamed.file), "");
    }
  }
}

// A pipe much longer than the first window: the placeholder sizes to a target that cannot
// seek, the exact ones written last to one that can.
TEST(StreamRenderTest, ALongPipeGetsItsSizesLastOrTheSizesOfUnknownLength) {
  std::mt19937 rng(22);
  CWaveBuffer source;
  MakeSource({2, 16, false, 44100}, 50'000, rng, source);
  for (const char* name : {"phase-invert", "hall-echo", "image-move"}) {
    const EffectDescriptor& effect = *FindEffect(name);
    const Whole whole = RenderWhole(effect, source, StartValues(effect));
    for (const bool rewritable : {true, false}) {
      SCOPED_TRACE(std::string(name) + (rewritable ? ", seekable" : ", straight"));
      const Streamed streamed = RenderPiped(effect, source, StartValues(effect), 1000, 50'000,
                                            0x7FFFF000u / 4, rewritable);
      ASSERT_EQ(streamed.outcome.status, StreamStatus::Rendered);
      // The source held whole knows its length before the header is written.
      const bool exact = rewritable || effect.reach(StartValues(effect), 44100, 0).needsLength;
      EXPECT_EQ(FileDifference(exact ? whole.file : WithUnknownSizes(whole.file, whole.headerSize),
                               streamed.file),
                "");
    }
  }
}
