// A second, deliberately plain implementation of the render steps and of the wave they work
// on, written apart from the engine so that the tests can compare the two byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace reference {

// A wave of interleaved little-endian frames: 8-bit unsigned, 16-, 24- or 32-bit signed
// integers, or 32- or 64-bit IEEE floats; extensible ones carry the extensible format record.
struct RefWave {
  int channels = 0;
  int bits = 0;
  uint32_t rate = 0;
  std::vector<uint8_t> bytes;
  bool isFloat = false;
  bool extensible = false;
  uint32_t channelMask = 0;
  // The frame of every store of a value outside its scale (-32768..32767 for 8 and 16 bits,
  // -2^23..2^23 - 1 wider): wrapped into an integer slot, or a float beyond full scale; once
  // for each channel it went to.
  std::vector<uint32_t> wrappedFrames = {};

  uint32_t BlockAlign() const;
  uint32_t Frames() const;
  // The 16-byte format record a fresh wave of this shape carries.
  std::array<uint8_t, 16> FormatRecord() const;
  // The whole body of its format chunk: the 16 bytes (18 with a zero extra size for a plain
  // float wave), or the 40 of an extensible wave.
  std::vector<uint8_t> FormatChunkBody() const;

  // In the common scale (16-bit up to 16 bits, 24-bit above); 0 for any frame outside the
  // wave (negative included).
  int32_t Get(int64_t frame, int channel) const;
  // Linear interpolation from frame trunc(position), as the wave buffer does it.
  int32_t At(double position, int channel) const;
  // Linear interpolation from frame floor(position), silence on both sides of the wave.
  int32_t AtWithSilenceBefore(double position, int channel) const;
  // Stores value wrapped to the width into the channels of mask; nothing outside the wave.
  // A value outside the scale is noted in wrappedFrames.
  void Put(uint32_t frame, int32_t value, int mask);
  // Cuts or lengthens with silence.
  void ResizeFrames(uint32_t frames);
};

// Whether a file holding source is read at all: more than two channels are refused before any
// effect sees them.
bool IsReadable(const RefWave& source);
// Of a float source's samples, those that reading limits: beyond ±full scale once truncated on
// the 24-bit scale, or NaN.
uint64_t BeyondFullScaleSamples(const RefWave& source);

// A lossy source (MP3, Vorbis, Opus) as the program holds it: the interleaved floats its decoder
// gives, as a 32-bit float wave, on the 24-bit scale by the float rule like any float source.
// (A lossless integer source is the wave of its width that a WAV file of its samples is.)
RefWave DecodedLossySource(const std::vector<float>& samples, int channels, uint32_t rate);

// Two channels at the source's rate, width (64-bit float gives 32) and kind, extensible for a
// wide extensible source, as many frames as the source, silence.
RefWave PreparedResult(const RefWave& source);

struct RefTap {
  int32_t level;
  int32_t delayMs;
  int32_t pan;
  int32_t frontBack;
};

// Control positions by command-line name; a radio pair's value is the index of the checked
// button (0 is the first). Charts hold their 255 points.
struct RefParams {
  std::map<std::string, int> positions;
  std::map<std::string, std::vector<int32_t>> charts;

  int operator[](const std::string& name) const { return positions.at(name); }
};

enum class RefControlKind { Slider, RadioPair, Chart };

// One control of an effect as the command line names it. A radio pair runs 0..1 (the index
// of the checked button) and starts at 0; a chart's range is that of its values.
struct RefControl {
  const char* effect;
  const char* name;
  RefControlKind kind;
  int minimum;
  int maximum;
  int start;
};

// Every control of every effect the reference renders, grouped by effect.
std::span<const RefControl> Controls();
// Every effect the reference renders, in the order they were entered.
std::vector<std::string> RenderedEffects();
inline constexpr uint32_t kChartPoints = 255;
inline constexpr const char* kRadioChoices[2] = {"left", "right"};

// Index/value points applied one consecutive pair at a time as strokes on a chart of count
// points that starts at start.
std::vector<int32_t> ChartFromPoints(uint32_t count, int32_t minimum, int32_t maximum,
                                     int32_t start,
                                     const std::vector<std::pair<int32_t, int32_t>>& points);

std::vector<RefTap> HallEchoTaps(int reverbTime, int reverbLevel, int depth);
std::vector<RefTap> StreetEchoTaps(const RefParams& params);
// The progress texts it shows go to progress when given.
void RenderEchoTaps(const RefWave& source, RefWave& result, const std::vector<RefTap>& taps,
                    int inputLevel, std::vector<std::string>* progress = nullptr);

// The file a saved wave makes: a 44-byte RIFF header (46 for a plain
// float wave, 68 for an extensible one) and
// the sample bytes (with a pad byte after an odd length, which only a source can have).
std::vector<uint8_t> WavFileBytes(const RefWave& wave);

// A control as its effect's entry gives it: the entry names the effect.
struct RefControlRow {
  const char* name;
  RefControlKind kind;
  int minimum;
  int maximum;
  int start;
};

// The progress texts go to progress when given; only the echo effects show any.
using RefRender = bool (*)(const RefWave& source, RefWave& result, const RefParams& params,
                           std::vector<std::string>* progress);

// Enters an effect into the reference with its controls in its table's order. Made at namespace
// scope beside the render step, in ReferenceEffects.cpp or in a file of its own in effects/.
class RefEffectEntry {
 public:
  RefEffectEntry(const char* effect, RefRender render, std::initializer_list<RefControlRow> rows);
};

// Renders effect (its command-line name) from source into result, which must come from
// PreparedResult. Returns false, leaving result as it was, when the effect declines the
// source. The echo effects' progress texts go to progress when given.
bool Render(const std::string& effect, const RefWave& source, RefWave& result,
            const RefParams& params, std::vector<std::string>* progress = nullptr);

}  // namespace reference
