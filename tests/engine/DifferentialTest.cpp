// Renders every effect through the engine and through orbelle-render on random sources and
// controls, and compares every byte with the reference implementation (whose own worked
// figures are checked in ReferenceFiguresTest.cpp).
//
// A failing case prints its seed; ORBELLE_DIFF_REPLAY=effect:seed runs that case alone.
// ORBELLE_DIFF_BASE_SEED picks other cases and ORBELLE_DIFF_SCALE multiplies their number.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "audio/ResultPreparation.h"
#include "audio/WaveBuffer.h"
#include "audio/WrapRecord.h"
#include "chart/TimeChart.h"
#include "echo/EchoTap.h"
#include "effects/EffectRegistry.h"
#include "effects/RenderStep.h"
#include "reference/ReferenceControls.h"
#include "reference/ReferenceEffects.h"

namespace {

using reference::ControlsOf;
using reference::EffectNames;
using reference::RefControl;
using reference::RefControlKind;
using reference::RefParams;
using reference::RefWave;
using Strokes = std::vector<std::pair<int32_t, int32_t>>;

// One random case: a source, the controls, and how each chart was drawn (strokes through the
// chart editor, or points set one by one when absent).
struct Case {
  RefWave source;
  // Holds the final points of each chart, whether it was drawn or set point by point, because
  // Params stores whatever Chart returns. strokes adds only how a drawn chart came about, and a
  // name missing there means that its points were set directly.
  RefParams params;
  std::map<std::string, Strokes> strokes;
};

// Gives everything needed to understand a failure without running it again. A drawn chart is
// printed as its index:value strokes; one set point by point is only named, since its points are
// too many to read and the seed brings them back.
std::string Describe(const std::string& effect, uint64_t seed, const Case& c) {
  std::ostringstream out;
  out << effect << " seed " << seed << ": source " << c.source.channels << " ch, " << c.source.bits
      << " bit" << (c.source.isFloat ? " float" : "") << (c.source.extensible ? " extensible" : "")
      << ", " << c.source.rate << " Hz, " << c.source.Frames() << " frames; controls";
  for (const auto& [name, value] : c.params.positions) out << " " << name << "=" << value;
  for (const auto& [name, strokes] : c.strokes) {
    out << " " << name << "=";
    for (const auto& [index, value] : strokes) out << index << ":" << value << ",";
  }
  for (const auto& [name, chart] : c.params.charts) {
    if (!c.strokes.contains(name)) out << " " << name << " set point by point";
  }
  // A replay runs in both the narrow and the wide test, and the same seed makes a different source
  // in each. The mark "(wide)" tells which of the two results belongs to this failure.
  out << "\nreplay: ORBELLE_DIFF_REPLAY=" << effect << ":" << seed
      << (c.source.bits > 16 ? " (wide)" : "");
  return out.str();
}

// Makes sources and controls from one random generator. Each draw moves the generator on, so a
// case depends on the order and number of all draws before it: adding, removing or reordering a
// draw anywhere gives every later value, and so each known seed, a different meaning.
class CaseMaker {
 public:
  // inCommandLineRange keeps every chart point inside what orbelle-render accepts; wide
  // makes sources of 24- and 32-bit integers and 32- and 64-bit floats instead of 8 and 16.
  CaseMaker(uint64_t seed, bool inCommandLineRange, bool wide = false)
      : m_rng(seed), m_inCommandLineRange(inCommandLineRange), m_wide(wide) {}

  // Both ends are included. The standard fixes the numbers that mt19937_64 yields but not how
  // uniform_int_distribution maps them, so a seed names the same case only under the same standard
  // library.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_rng); }
  // Uniform yields 1 to 100, so Chance(10) holds for the ten values 1 to 10, 0 would never hold
  // and 100 always would.
  bool Chance(int percent) { return Uniform(1, 100) <= percent; }

  Case Make(const std::string& effect) {
    Case c;
    // The source has to come first, because Params needs its rate to find the delays that round
    // inexactly at that rate.
    c.source = Source(effect);
    c.params = Params(effect, c.source.rate, c.strokes);
    return c;
  }

  // The echo effects lengthen the result by up to 2.6 s, too long to test at the highest
  // rates a file may declare.
  RefWave Source(const std::string& effect) {
    // The order matters: the echo effects leave out the last two entries by position. With 13
    // rates, lastRate is 12 for other effects and 10 for echoes, which ends their choice at the
    // rate 1. A new high rate belongs at the end, with the 3 below raised to match.
    static constexpr uint32_t kRates[] = {
        8000, 11025, 22050, 44100, 48000, 1000, 12345, 96000, 7, 100, 1, 1'000'000, kMaxSampleRate};
    const bool echo = FindEffect(effect)->traits.lengthens;
    const int lastRate = static_cast<int>(std::size(kRates)) - (echo ? 3 : 1);
    RefWave wave;
    wave.channels = Chance(10) ? Uniform(3, 4) : Uniform(1, 2);
    if (m_wide) {
      static constexpr struct {
        int bits;
        bool isFloat;
      } kWide[] = {{24, false}, {32, false}, {32, true}, {64, true}};
      const auto& pick = kWide[Uniform(0, 3)];
      wave.bits = pick.bits;
      wave.isFloat = pick.isFloat;
      wave.extensible = Chance(50);
      // Mono gets the front centre speaker. Otherwise the lowest bits are set, one for each
      // channel: two channels give 0x3 and four give 0xF.
      if (wave.extensible) wave.channelMask = wave.channels == 1 ? 0x4 : (1u << wave.channels) - 1;
    } else {
      wave.bits = Chance(50) ? 8 : 16;
    }
    wave.rate = kRates[Uniform(0, lastRate)];
    const uint32_t frames = FrameCount(wave.rate, echo);
    wave.bytes.resize(static_cast<size_t>(frames) * wave.BlockAlign());
    if (m_wide) {
      FillWideSamples(wave);
    } else {
      FillSamples(wave);
    }
    // A loaded data chunk may end inside a frame; that frame is not part of the wave.
    if (wave.BlockAlign() > 1 && Chance(10)) {
      // Adds at least one byte but always less than a frame: a 16-bit stereo frame has 4 bytes, so
      // 1 to 3 are added. This comes after the samples are filled in, so the fill works on whole
      // frames only.
      for (int k = Uniform(1, static_cast<int>(wave.BlockAlign()) - 1); k > 0; --k) {
        wave.bytes.push_back(static_cast<uint8_t>(Uniform(0, 255)));
      }
    }
    return wave;
  }

  RefParams Params(const std::string& effect, uint32_t rate,
                   std::map<std::string, Strokes>& strokes) {
    RefParams params;
    for (const RefControl* control : ControlsOf(effect)) {
      if (control->kind == RefControlKind::Chart) {
        params.charts[control->name] = Chart(*control, strokes);
      } else {
        params.positions[control->name] = SliderValue(*control);
      }
    }
    // Has to follow the loop, since it overwrites some of the slider values set there.
    PreferInexactDelays(effect, rate, params);
    return params;
  }

 private:
  // Chooses a length in frames: one time in five a fixed short one, one time in five a length
  // close to a typical delay at this rate, and otherwise anything up to 4000. A length of 0 is
  // possible, so the callers must cope with an empty wave.
  uint32_t FrameCount(uint32_t rate, bool echo) {
    static constexpr uint32_t kShort[] = {0, 1, 2, 3, 9, 10, 11, 19, 20, 21, 254, 255, 256};
    static constexpr double kDelaysMs[] = {2.5, 10, 20, 40, 80, 100};
    // One case in a hundred is long. Echo effects are left out because they run over their
    // lengthened result once per tap.
    if (!echo && Chance(1)) return static_cast<uint32_t>(Uniform(100'000, 300'000));
    switch (Uniform(0, 4)) {
      case 0:
        return kShort[Uniform(0, std::size(kShort) - 1)];
      case 1: {
        const double ms = kDelaysMs[Uniform(0, std::size(kDelaysMs) - 1)];
        // At 44100 Hz and 2.5 ms the product 110.25 is cut to 110, and the offset gives 107 to 113
        // frames, so lengths just below, at and just above the delay all occur. The clamp below
        // catches negative results at tiny rates and keeps 100 ms at 1,000,000 Hz from asking for
        // 100,000 frames.
        const int around = static_cast<int>(rate * ms / 1000) + Uniform(-3, 3);
        return static_cast<uint32_t>(std::clamp(around, 0, 10000));
      }
      default:
        return static_cast<uint32_t>(Uniform(0, 4000));
    }
  }

  // Runs of full-range noise, extremes, near-silence, alternating extremes, a slow walk, and
  // round values, whose products with round gains land on whole numbers.
  void FillSamples(RefWave& wave) {
    // Slots count single samples, not frames, so a run passes through the channels in turn. In a
    // stereo wave a run of alternating extremes therefore holds one channel at the low end and the
    // other at the high end.
    const size_t slots = wave.bytes.size() / (wave.bits / 8);
    const bool eight = wave.bits == 8;
    const int low = eight ? 0 : -32768;
    const int high = eight ? 255 : 32767;
    const int silence = eight ? 128 : 0;
    const int extremes[] = {low, high, silence, silence - 1, silence + 1};
    // Kept outside the loop, so that a later walk goes on from where the last one stopped.
    int walk = silence;
    for (size_t slot = 0; slot < slots;) {
      // Four runs in five are short, so that even a small wave mixes several kinds; the others can
      // hold one kind for up to 2000 samples. The inner loop cuts off a run that passes the end.
      const size_t run = static_cast<size_t>(Chance(80) ? Uniform(1, 64) : Uniform(64, 2000));
      const int kind = Uniform(0, 5);
      const int extreme = extremes[Uniform(0, 4)];
      // The largest 16-bit value is 32 * 1000 = 32000, which still fits, so round values are never
      // bent by the clamp. For 8 bits the run simply repeats one random value.
      const int round = eight ? Uniform(low, high) : Uniform(-32, 32) * (Chance(50) ? 1000 : 100);
      for (size_t k = 0; k < run && slot < slots; ++k, ++slot) {
        int value;
        switch (kind) {
          case 0:
            value = Uniform(low, high);
            break;
          case 1:
            value = extreme;
            break;
          case 2:
            value = silence + Uniform(-8, 8);
            break;
          case 3:
            value = k % 2 == 0 ? low : high;
            break;
          case 4:
            // A step is at most a 64th of the range: 1023 for 16 bits and 3 for 8 bits. The clamp
            // holds the walk at the ends instead of letting it leave the range.
            walk = std::clamp(walk + Uniform(-(high - low) / 64, (high - low) / 64), low, high);
            value = walk;
            break;
          default:
            value = round;
        }
        value = std::clamp(value, low, high);
        if (eight) {
          wave.bytes[slot] = static_cast<uint8_t>(value);
        } else {
          // Samples are stored with the low byte first, as WAV does. For example -1000 is 0xFC18
          // and is written as 0x18, 0xFC.
          wave.bytes[2 * slot] = static_cast<uint8_t>(value);
          wave.bytes[2 * slot + 1] = static_cast<uint8_t>(value >> 8);
        }
      }
    }
  }

  // The same kinds of runs on the 24-bit scale, stored in the wave's width: 32-bit integers
  // with random low bytes below the 24 that count, floats with fractions of a step, values
  // beyond full scale, infinities, NaN and subnormals.
  void FillWideSamples(RefWave& wave) {
    const int size = wave.bits / 8;
    const size_t slots = wave.bytes.size() / size;
    const int32_t low = -8388608;
    const int32_t high = 8388607;
    const int32_t extremes[] = {low, high, 0, -1, 1};
    int32_t walk = 0;
    for (size_t slot = 0; slot < slots;) {
      const size_t run = static_cast<size_t>(Chance(80) ? Uniform(1, 64) : Uniform(64, 2000));
      const int kind = Uniform(0, 6);
      const int32_t extreme = extremes[Uniform(0, 4)];
      // These are the factors 1000 and 100 of the 16-bit fill times 256, the same levels on the
      // 24-bit scale. The largest, 32 * 256000 = 8192000, stays below full scale.
      const int32_t round = Uniform(-32, 32) * (Chance(50) ? 256'000 : 25'600);
      for (size_t k = 0; k < run && slot < slots; ++k, ++slot) {
        int32_t value;
        switch (kind) {
          case 0:
            value = Uniform(low, high);
            break;
          case 1:
            value = extreme;
            break;
          case 2:
            value = Uniform(-2048, 2048);
            break;
          case 3:
            value = k % 2 == 0 ? low : high;
            break;
          case 4:
            // 1 << 18 is 262144, a 64th of the 24-bit range, so the walk moves as fast as in the
            // 16-bit fill.
            walk = std::clamp(walk + Uniform(-(1 << 18), 1 << 18), low, high);
            value = walk;
            break;
          case 5:
            value = round;
            break;
          default:
            value = Uniform(-300, 300);
        }
        // Kind 6 asks for a special value, which only a float can hold. An integer wave ignores
        // the flag and keeps the small value drawn in the default case.
        StoreWide(wave, slot, value, kind == 6);
      }
    }
  }

  // Writes one sample given on the 24-bit scale in the wave's own format. All formats are first
  // brought into one unsigned 64-bit word, so that a single loop can write the bytes.
  void StoreWide(RefWave& wave, size_t slot, int32_t value, bool special) {
    uint8_t* at = wave.bytes.data() + slot * (wave.bits / 8);
    uint64_t stored;
    if (!wave.isFloat) {
      // The cast to unsigned comes before the mask and the shift so that no sign bits spread into
      // the wider word: -1 becomes 0xFFFFFF in 24 bits. In 32 bits the value moves up by one byte
      // and a random byte fills the space below it.
      stored = wave.bits == 24 ? static_cast<uint32_t>(value) & 0xFFFFFF
                               : static_cast<uint32_t>(value) << 8 | Uniform(0, 255);
    } else {
      static constexpr double kSpecials[] = {1.0,
                                             -1.0,
                                             1.5,
                                             -1.5,
                                             1e10,
                                             -1e10,
                                             0.99999994,
                                             -0.0,
                                             5e-40,
                                             -5e-40,
                                             std::numeric_limits<double>::infinity(),
                                             -std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::quiet_NaN()};
      // Dividing by 2^23 puts -8388608 at exactly -1.0. The second term adds up to 255/256 of a
      // step either way, so a value at the low end can pass -1.0. Stored as a 32-bit float,
      // 8388607 plus 255/256 rounds up to exactly 1.0.
      double x = value / 8388608.0 + Uniform(-255, 255) / (8388608.0 * 256);
      // The special values replace x rather than scale it. 5e-40 is subnormal only as a 32-bit
      // float; in 64 bits it is an ordinary small number.
      if (special) x = kSpecials[Uniform(0, std::size(kSpecials) - 1)];
      stored = wave.bits == 32 ? std::bit_cast<uint32_t>(static_cast<float>(x))
                               : std::bit_cast<uint64_t>(x);
    }
    // Lowest byte first, and only as many bytes as the sample is wide; the upper part of the word
    // is dropped.
    for (int k = 0; k < wave.bits / 8; ++k) at[k] = static_cast<uint8_t>(stored >> (8 * k));
  }

  // Echo delays whose frame count the double arithmetic rounds below the exact one (350 ms
  // at 44100 Hz gives 15434 frames, not 15435) are rare; pick them often.
  void PreferInexactDelays(const std::string& effect, uint32_t rate, RefParams& params) {
    // The left side cuts off a double product, the right side divides whole numbers, widened to 64
    // bits before multiplying. They differ only where the double lands just below a whole number:
    // 500 ms at 44100 Hz gives 22050 on both sides, because 0.5 is exact in binary.
    auto inexact = [rate](int ms) {
      return static_cast<int64_t>((ms / 1000.0) * rate) != int64_t{ms} * rate / 1000;
    };
    std::vector<int> choices;
    if (effect == "street-echo") {
      for (int position = 0; position <= 100; ++position) {
        // A position stands for 10 ms here, so position 35 is the delay of 350 ms.
        if (inexact(position * 10)) choices.push_back(position);
      }
      // At some rates no delay is inexact. Testing for that first keeps choices.size() - 1 from
      // wrapping around on an empty list and leaves the sliders as they were drawn.
      for (int row = 1; row <= 5 && !choices.empty(); ++row) {
        if (Chance(25)) {
          params.positions["delay" + std::to_string(row)] = choices[Uniform(0, choices.size() - 1)];
        }
      }
    } else if (effect == "hall-echo") {
      for (int time = 1; time <= 50; ++time) {
        bool any = inexact(time);
        // One time setting yields many delays, and a single inexact one is enough to choose it.
        // For a time of 3 the delays tried are 3, 56, 106 and 156 ms.
        for (int i = 1; i <= time; ++i) any = any || inexact(50 * i + 2 * time);
        if (any) choices.push_back(time);
      }
      if (!choices.empty() && Chance(25)) {
        params.positions["time"] = choices[Uniform(0, choices.size() - 1)];
      }
    }
  }

  // Gives the minimum, maximum, start and a round value one chance in seven each, because a plain
  // draw from a wide range would seldom hit them. Radio pairs come through here as well, since
  // Params treats everything but a chart as a position.
  int SliderValue(const RefControl& control) {
    switch (Uniform(0, 6)) {
      case 0:
        return control.minimum;
      case 1:
        return control.maximum;
      case 2:
        return control.start;
      case 3:
        // Whole-number division makes multiples of ten: a range of 0 to 24 gives 0, 10 or 20.
        return Uniform(control.minimum / 10, control.maximum / 10) * 10;
      default:
        return Uniform(control.minimum, control.maximum);
    }
  }

  // Returns the finished points of a chart: one time in four flat at the start value, one time in
  // four random at each point, and otherwise drawn. Only the drawn kind leaves an entry in
  // strokes.
  std::vector<int32_t> Chart(const RefControl& control, std::map<std::string, Strokes>& strokes) {
    const int32_t points = reference::kChartPoints;
    switch (Uniform(0, 3)) {
      case 0:
        return std::vector<int32_t>(points, control.start);
      case 1: {
        std::vector<int32_t> chart(points);
        for (int32_t& value : chart) {
          // One point in five sits at an end of the range, so that jumps between the extremes
          // occur.
          value = Chance(20) ? (Chance(50) ? control.minimum : control.maximum)
                             : Uniform(control.minimum, control.maximum);
        }
        return chart;
      }
      default: {
        // Strokes may run past the chart's ends; the editor skips what lies outside.
        const int slack = m_inCommandLineRange ? 0 : 20;
        // Creating this entry is what marks the chart as drawn. EngineValues, Describe and
        // ChartArgument all choose their path by whether the name is present.
        Strokes& list = strokes[control.name];
        const int count = Uniform(1, 8);
        for (int k = 0; k < count; ++k) {
          list.emplace_back(Uniform(-slack, points - 1 + slack),
                            Uniform(control.minimum - slack, control.maximum + slack));
        }
        // The reference turns the raw strokes into points here, while EngineValues sends the same
        // strokes through CTimeChart. RunCase compares the two results, so the list must be passed
        // on without trimming.
        return reference::ChartFromPoints(points, control.minimum, control.maximum, control.start,
                                          list);
      }
    }
  }

  std::mt19937_64 m_rng;
  bool m_inCommandLineRange;
  bool m_wide;
};

// Returns void because ASSERT_TRUE needs that. A failed Resize ends only this function; the caller
// runs on with the test marked as failed.
void LoadInto(const RefWave& wave, CWaveBuffer& buffer) {
  buffer.SetFormat(wave.channels, wave.rate, wave.bits,
                   wave.isFloat ? SampleKind::kFloat : SampleKind::kInteger);
  if (wave.extensible) buffer.MakeExtensible(wave.channelMask);
  ASSERT_TRUE(buffer.Resize(static_cast<uint32_t>(wave.bytes.size())));
  // Data of an empty vector may be a null pointer, which memcpy must not be given even for zero
  // bytes.
  if (!wave.bytes.empty()) std::memcpy(buffer.Data(), wave.bytes.data(), wave.bytes.size());
}

// The engine's controls in its own table order, from the case's values by name.
ParameterValues EngineValues(const EffectDescriptor& effect, const Case& c) {
  // The values are matched to the effect by position, so exactly one is added for each parameter,
  // in the order of the table.
  ParameterValues values;
  for (const ParameterSpec& parameter : effect.parameters) {
    ParameterValue value;
    if (parameter.kind != ControlKind::Chart) {
      value.position = c.params[parameter.cliName];
    } else if (auto found = c.strokes.find(parameter.cliName); found != c.strokes.end()) {
      CTimeChart chart;
      chart.Init(parameter.chart.count, parameter.chart.minimum, parameter.chart.maximum,
                 parameter.chart.start);
      chart.SetVertical(parameter.chart.vertical);
      const Strokes& strokes = found->second;
      // StrokeValues takes two ends, so a single point is drawn as a stroke onto itself. The loop
      // below does nothing then; for five points it draws four strokes, each starting where the
      // last one ended.
      if (strokes.size() == 1) {
        chart.StrokeValues(strokes[0].first, strokes[0].second, strokes[0].first,
                           strokes[0].second);
      }
      for (size_t k = 1; k < strokes.size(); ++k) {
        chart.StrokeValues(strokes[k - 1].first, strokes[k - 1].second, strokes[k].first,
                           strokes[k].second);
      }
      value.points = chart.Values();
    } else {
      value.points = c.params.charts.at(parameter.cliName);
    }
    values.push_back(std::move(value));
  }
  return values;
}

// Empty when the engine's result is the reference's; otherwise where and how they differ.
std::string Difference(bool expectedRendered, const RefWave& expected, bool actualRendered,
                       const CWaveBuffer& actual) {
  std::ostringstream out;
  if (expectedRendered != actualRendered) {
    out << "render returned " << actualRendered << ", expected " << expectedRendered << "\n";
  }
  const std::array<uint8_t, 16> format = expected.FormatRecord();
  // Compares the 16 bytes of the basic format. The channel mask and the sample kind are compared
  // separately below.
  if (std::memcmp(format.data(), &actual.Format(), format.size()) != 0) {
    out << "format header differs\n";
  }
  if (expected.extensible && actual.ChannelMask() != expected.channelMask) {
    out << "channel mask " << actual.ChannelMask() << ", expected " << expected.channelMask << "\n";
  }
  if ((actual.Kind() == SampleKind::kFloat) != expected.isFloat) out << "sample kind differs\n";
  if (expected.bytes.size() != actual.ByteLength()) {
    out << "result has " << actual.FrameCount() << " frames, expected " << expected.Frames()
        << "\n";
  }
  // When the lengths differ the shared part is still compared, so the report also shows whether
  // the samples disagree before the shorter one ends.
  const size_t common = std::min<size_t>(expected.bytes.size(), actual.ByteLength());
  for (size_t at = 0; at < common; ++at) {
    if (expected.bytes[at] == actual.Data()[at]) continue;
    const uint32_t frame = static_cast<uint32_t>(at / expected.BlockAlign());
    // Channels count from 1. In 16-bit stereo, byte 7 lies in frame 7 / 4 = 1, and its remainder 3
    // / 2 + 1 gives channel 2.
    const int channel = static_cast<int>(at % expected.BlockAlign()) / (expected.bits / 8) + 1;
    out << "first difference at frame " << frame << ", channel " << channel << ": expected "
        << expected.Get(frame, channel) << ", engine " << actual.GetSample(frame, channel) << "\n";
    break;
  }
  return out.str();
}

// Keeps each progress text in order, so that RunCase can require the same texts, in the same
// sequence, as the reference lists.
class ProgressLog : public ProgressText {
 public:
  void SetText(const std::string& text) override { texts.push_back(text); }
  std::vector<std::string> texts;
};

std::string Joined(const std::vector<std::string>& texts) {
  std::string joined;
  // The quotes make empty texts and spaces at the ends visible in a report.
  for (const std::string& text : texts) joined += "\"" + text + "\" ";
  return joined;
}

// Renders one case through the engine and the reference; on request an earlier Build with
// other controls leaves its result behind first, as pressing Build twice in a dialog does.
std::string RunCase(const EffectDescriptor& effect, uint64_t seed, bool wide) {
  CaseMaker maker(seed, false, wide);
  const Case c = maker.Make(effect.cliName);
  std::optional<Case> earlier;
  // Drawn only after the case is complete, so it cannot change what the seed makes of c. The
  // earlier build shares the source because the result is prepared once for both.
  if (maker.Chance(20)) earlier = Case{c.source, {}, {}};
  if (earlier) earlier->params = maker.Params(effect.cliName, c.source.rate, earlier->strokes);

  CWaveBuffer source;
  CWaveBuffer result;
  WrapRecord wraps;
  LoadInto(c.source, source);
  RecordingReporter reporter;
  if (!PrepareResult(source, result, reporter)) return "PrepareResult failed";
  RefWave expected = reference::PreparedResult(c.source);
  ProgressLog progress;
  RenderContext context{reporter, &progress};
  // Both sides render the earlier controls into the very objects used below. Only messages and
  // progress texts are cleared; the result and the wrap record go into the second build as the
  // first one left them, so leftovers that affect it show up as a difference.
  if (earlier) {
    effect.render(source, result, wraps, EngineValues(effect, *earlier), context);
    reference::Render(effect.cliName, c.source, expected, earlier->params);
    reporter.messages.clear();
    progress.texts.clear();
  }
  const bool actualRendered =
      effect.render(source, result, wraps, EngineValues(effect, c), context);
  std::vector<std::string> expectedProgress;
  const bool expectedRendered =
      reference::Render(effect.cliName, c.source, expected, c.params, &expectedProgress);

  std::string difference = Difference(expectedRendered, expected, actualRendered, result);
  if (progress.texts != expectedProgress) {
    difference += "progress texts " + Joined(progress.texts) + ", expected " +
                  Joined(expectedProgress) + "\n";
  }
  // Passes in just two situations: rendered without a message, or declined with at least one.
  if (actualRendered != reporter.messages.empty()) {
    difference += "a declined render must report why, a rendered one nothing\n";
  }
  // Wrapped values, and a float result's values beyond full scale, counted as the reference
  // notes them.
  if (actualRendered && expectedRendered && wraps.Total() != expected.wrappedFrames.size()) {
    difference += std::to_string(wraps.Total()) + " values out of range counted, " +
                  std::to_string(expected.wrappedFrames.size()) + " expected\n";
  }
  // The list must hold exactly this one message, so an additional one fails too.
  if (effect.traits.stereoOnly && c.source.channels < 2 &&
      reporter.messages != std::vector<std::string>{"モノラル音声には効果がありません"}) {
    difference += "a mono source must be refused with the mono message\n";
  }
  // Checks the drawn charts on their own, so that a mistake in the drawing is named as such and
  // not only seen as wrong samples.
  const ParameterValues values = EngineValues(effect, c);
  for (size_t k = 0; k < values.size(); ++k) {
    const std::string control = effect.parameters[k].cliName;
    if (c.strokes.contains(control) && values[k].points != c.params.charts.at(control)) {
      difference += "the chart editor drew " + control + " differently\n";
    }
  }
  if (difference.empty()) return {};
  std::string where = Describe(effect.cliName, seed, c);
  // The earlier controls come from the same generator, so the one seed brings back both builds and
  // is printed for both.
  if (earlier) where += "\nafter an earlier build with " + Describe(effect.cliName, seed, *earlier);
  return where + "\n" + difference;
}

// The fallback is for an unset variable only; text that is not a number reads as 0.
uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr ? std::strtoull(text, nullptr, 10) : fallback;
}

// Echo effects pass over a result up to 2.6 s longer than the source once per tap.
int CaseCount(const std::string& effect, bool wide) {
  // A wide run takes a third, rounded down before scaling: 1000 becomes 333, and with a scale of 3
  // that makes 999 cases.
  const int base = effect == "hall-echo" ? 60 : effect == "street-echo" ? 150 : 1000;
  return base / (wide ? 3 : 1) * static_cast<int>(EnvNumber("ORBELLE_DIFF_SCALE", 1));
}

// The random cases of one effect, of 8- and 16-bit sources or of wide ones.
void RunCases(const std::string& name, bool wide) {
  const EffectDescriptor* effect = FindEffect(name);
  ASSERT_NE(effect, nullptr);
  if (const char* replay = std::getenv("ORBELLE_DIFF_REPLAY")) {
    const std::string text = replay;
    const size_t colon = text.find(':');
    // Each effect is a test of its own and sees the same variable, so all but the named one skip
    // themselves.
    if (text.substr(0, colon) != name) GTEST_SKIP() << "replaying another effect";
    const std::string difference = RunCase(*effect, std::stoull(text.substr(colon + 1)), wide);
    EXPECT_TRUE(difference.empty()) << difference;
    return;
  }
  const uint64_t base = EnvNumber("ORBELLE_DIFF_BASE_SEED", 1);
  const std::vector<std::string> names = EffectNames();
  const auto effectIndex =
      static_cast<uint64_t>(std::find(names.begin(), names.end(), name) - names.begin());
  int failures = 0;
  // Stops after three failures, since one mistake tends to break many cases and each report is
  // long.
  for (int k = 0; k < CaseCount(name, wide) && failures < 3; ++k) {
    // Gives each effect its own block of 100,000 seeds. With base 1, the effect at index 2 and k =
    // 5 the seed is 1000200012. The position in EffectNames is part of it, so inserting an effect
    // shifts the cases of those after it.
    const uint64_t seed = base * 1'000'000'007ULL + effectIndex * 100'000 + k;
    const std::string difference = RunCase(*effect, seed, wide);
    if (!difference.empty()) {
      ++failures;
      ADD_FAILURE() << difference;
    }
  }
}

class DifferentialRandom : public testing::TestWithParam<std::string> {};

TEST_P(DifferentialRandom, EngineMatchesReference) { RunCases(GetParam(), false); }

TEST_P(DifferentialRandom, EngineMatchesReferenceOnWideSources) { RunCases(GetParam(), true); }

INSTANTIATE_TEST_SUITE_P(Differential, DifferentialRandom, testing::ValuesIn(EffectNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so hall-echo becomes hall_echo.
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(DifferentialControls, EngineTablesAreTheReferenceControls) {
  const std::vector<std::string> names = EffectNames();
  const auto effects = AllEffects();
  // Must stop the test on failure, because the loop indexes names by the position in effects.
  ASSERT_EQ(effects.size(), names.size());
  for (size_t e = 0; e < effects.size(); ++e) {
    const EffectDescriptor& effect = *effects[e];
    SCOPED_TRACE(effect.cliName);
    EXPECT_EQ(effect.cliName, names[e]);
    // Effects have to stand in the same order on both sides, but their controls may not: they are
    // found by name, after the check that both sides have equally many.
    const auto controls = ControlsOf(effect.cliName);
    ASSERT_EQ(effect.parameters.size(), controls.size());
    for (const ParameterSpec& parameter : effect.parameters) {
      const auto found = std::find_if(controls.begin(), controls.end(), [&](auto* control) {
        return std::string(control->name) == parameter.cliName;
      });
      // Ends the test before the end iterator would be dereferenced in the next statement.
      ASSERT_NE(found, controls.end()) << parameter.cliName;
      const RefControl& control = **found;
      switch (control.kind) {
        case RefControlKind::Slider:
          EXPECT_EQ(parameter.kind, ControlKind::Slider) << parameter.cliName;
          EXPECT_EQ(parameter.minimum, control.minimum) << parameter.cliName;
          EXPECT_EQ(parameter.maximum, control.maximum) << parameter.cliName;
          EXPECT_EQ(parameter.start, control.start) << parameter.cliName;
          break;
        case RefControlKind::RadioPair:
          EXPECT_EQ(parameter.kind, ControlKind::RadioPair) << parameter.cliName;
          // STREQ compares the texts; a plain EQ would compare the pointers.
          EXPECT_STREQ(parameter.choices[0], reference::kRadioChoices[0]) << parameter.cliName;
          EXPECT_STREQ(parameter.choices[1], reference::kRadioChoices[1]) << parameter.cliName;
          break;
        case RefControlKind::Chart:
          EXPECT_EQ(parameter.kind, ControlKind::Chart) << parameter.cliName;
          EXPECT_EQ(parameter.chart.count, reference::kChartPoints) << parameter.cliName;
          EXPECT_EQ(parameter.chart.minimum, control.minimum) << parameter.cliName;
          EXPECT_EQ(parameter.chart.maximum, control.maximum) << parameter.cliName;
          EXPECT_EQ(parameter.chart.start, control.start) << parameter.cliName;
          break;
      }
    }
  }
}

// Writes a chart as index:value pairs, such as 0:5,1:7. A drawn chart passes its strokes, so that
// the program does the drawing itself; any other passes all its points.
std::string ChartArgument(const std::vector<int32_t>& chart, const Strokes* strokes) {
  std::string text;
  if (strokes != nullptr) {
    for (const auto& [index, value] : *strokes) {
      text += std::to_string(index) + ":" + std::to_string(value) + ",";
    }
  } else {
    for (size_t index = 0; index < chart.size(); ++index) {
      text += std::to_string(index) + ":" + std::to_string(chart[index]) + ",";
    }
  }
  // Removes the last comma. This needs at least one pair, which holds because Chart draws one to
  // eight strokes.
  text.pop_back();
  return text;
}

std::string CommandLine(const std::string& effect, const Case& c, const std::string& in,
                        const std::string& out) {
  std::string line =
      ShellQuote(ORBELLE_RENDER_PATH) + " " + effect + " " + ShellQuote(in) + " " + ShellQuote(out);
  for (const RefControl* control : ControlsOf(effect)) {
    const std::string name = control->name;
    std::string value;
    switch (control->kind) {
      case RefControlKind::Slider:
        value = std::to_string(c.params[name]);
        break;
      case RefControlKind::RadioPair:
        // The option takes the text of the choice, not its number, so the position must be 0 or 1.
        value = reference::kRadioChoices[c.params[name]];
        break;
      case RefControlKind::Chart: {
        const auto found = c.strokes.find(name);
        value = ChartArgument(c.params.charts.at(name),
                              found != c.strokes.end() ? &found->second : nullptr);
      }
    }
    line += " --" + name + " " + ShellQuote(value);
  }
  return line;
}

// How the source reaches orbelle-render: as the WAV file, or encoded from it by the flac tool,
// whose decoded samples are the same and so render to the same file.
enum class SourceFile { kWav, kFlac };

// What FLAC holds: integer samples of 8 to 24 bits in whole frames, at a rate it can state.
bool FlacHolds(const RefWave& source) {
  return !source.isFloat && source.bits <= 24 && source.rate >= 10 && source.rate <= 655'350 &&
         source.bytes.size() % source.BlockAlign() == 0;
}

// Whole files from the real binary: the source written as a file, the output compared with
// a header and the reference's samples built here. Of each effect's cases the first source is
// mono or stereo; the second has a channel count that the file's reading or the effect declines.
void CheckOutputFiles(uint64_t firstSeed, int casesPerEffect, bool wide,
                      SourceFile file = SourceFile::kWav) {
  ScratchFolder folder;
  int caseNumber = 0;
  for (const std::string& effect : EffectNames()) {
    for (int k = 0; k < casesPerEffect; ++k, ++caseNumber) {
      // caseNumber runs on across the effects, so no two cases of one call share a seed or a file
      // name.
      const uint64_t seed = firstSeed + caseNumber;
      CaseMaker maker(seed, true, wide);
      Case c = maker.Make(effect);
      // An empty data chunk is refused by Load.
      const bool needsStereo = FindEffect(effect)->traits.stereoOnly;
      // Only the source is drawn again until it suits. The controls stay as they are, which works
      // at any rate, since the rate influences only which delays are preferred.
      auto suits = [&](const RefWave& source) {
        if (source.Frames() == 0) return false;
        if (file == SourceFile::kFlac && !FlacHolds(source)) return false;
        if (k % 2 == 0) return source.channels <= 2;
        return needsStereo ? source.channels == 1 : source.channels > 2;
      };
      while (!suits(c.source)) c.source = maker.Source(effect);
      // A FLAC file keeps no channel mask, so its result is a plain WAV file.
      if (file == SourceFile::kFlac) c.source.extensible = false;
      SCOPED_TRACE(Describe(effect, seed, c));
      // The space in this name and the Japanese characters in the next send both through the
      // quoting of the command line.
      const std::string wav = folder.Path("in " + std::to_string(caseNumber) + ".wav");
      const std::string out = folder.Path("出力 " + std::to_string(caseNumber) + ".wav");
      // Written for FLAC cases as well, because the flac tool encodes from this file.
      WriteFileBytes(wav, reference::WavFileBytes(c.source));
      std::string in = wav;
      if (file == SourceFile::kFlac) {
        in = folder.Path("in " + std::to_string(caseNumber) + ".flac");
        std::string said;
        ASSERT_EQ(RunCommand("flac --silent --lax --channel-map=none -o " + ShellQuote(in) + " " +
                                 ShellQuote(wav),
                             said),
                  0)
            << said;
      }

      RefWave expected = reference::PreparedResult(c.source);
      // An unreadable source is never given to the reference effect; it counts as declined, just
      // like one that the effect itself refuses.
      const bool rendered = reference::IsReadable(c.source) &&
                            reference::Render(effect, c.source, expected, c.params);
      std::string output;
      const int status = RunCommand(CommandLine(effect, c, in, out), output);
      // A declined case must end with status 1, say something and leave no output file behind.
      if (!rendered) {
        EXPECT_EQ(status, 1) << output;
        EXPECT_FALSE(output.empty());
        EXPECT_FALSE(std::filesystem::exists(out));
        continue;
      }
      // Stops all remaining cases, because without a successful run there is no file to compare.
      ASSERT_EQ(status, 0) << output;
      // Nothing but the count of the float source's values that reading limited, and of the
      // values that the reference, too, stored wrapped or, in a float result, beyond full scale.
      std::string note;
      // The notes are built in the order in which the program must print them: first the limited
      // input, then the result. If neither applies, note stays empty and any output at all fails
      // the comparison.
      if (const uint64_t limited = reference::BeyondFullScaleSamples(c.source); limited != 0) {
        note = "orbelle-render: 元の音声の " + std::to_string(limited) +
               " 個のサンプル値がフルスケールを超えていたため、フルスケールに制限しました。\n";
      }
      if (!expected.wrappedFrames.empty()) {
        const auto rows = FindEffect(effect)->parameters;
        // The advice at the end of the message depends on the effect: only one with an input-level
        // control can tell the user to lower it.
        const bool inputLevel = std::any_of(rows.begin(), rows.end(), [](const auto& row) {
          return std::string_view(row.cliName) == "input-level";
        });
        note += "orbelle-render: " + std::to_string(expected.wrappedFrames.size()) +
                (expected.isFloat ? " 個のサンプル値がフルスケールを超えました。"
                                  : " 個のサンプル値が範囲を超えて折り返しました。") +
                (inputLevel ? "入力レベル (--input-level) を下げてください。\n"
                            : "元の音声の音量を下げるか、効果を弱めてください。\n");
      }
      EXPECT_EQ(output, note);
      const std::vector<uint8_t> file = ReadFileBytes(out);
      const std::vector<uint8_t> wanted = reference::WavFileBytes(expected);
      // Has to hold before std::mismatch, which is given no end for wanted and reads as many bytes
      // from it as file has.
      ASSERT_EQ(file.size(), wanted.size());
      const auto mismatch = std::mismatch(file.begin(), file.end(), wanted.begin());
      EXPECT_TRUE(mismatch.first == file.end())
          << "first differing byte at offset " << (mismatch.first - file.begin());
    }
  }
}

// Two cases per effect make one that can render and one that must be declined. The groups start at
// different seeds so that their cases differ.
TEST(DifferentialCommandLine, OutputFilesMatchReference) { CheckOutputFiles(77'000, 2, false); }

// 24- and 32-bit integer and 32- and 64-bit float sources, plain and extensible.
TEST(DifferentialCommandLine, WideOutputFilesMatchReference) { CheckOutputFiles(88'000, 4, true); }

// FLAC of 8, 16 and 24 bits, mono and stereo, renders to the bytes of the same samples in WAV.
TEST(DifferentialCommandLine, FlacSourcesMatchReference) {
  CheckOutputFiles(99'000, 4, false, SourceFile::kFlac);
  // Wide sources also come as 32-bit integers and floats, which FLAC cannot hold here, so the
  // redrawing in CheckOutputFiles leaves just the 24-bit ones.
  CheckOutputFiles(111'000, 4, true, SourceFile::kFlac);
}

}  // namespace
