// The reference render steps, each written out in the order of operations the product
// promises, on a wave type of its own.
#include "reference/ReferenceEffects.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "reference/ReferenceFrames.h"

namespace reference {
namespace {

constexpr RefControlKind kSlider = RefControlKind::Slider;
constexpr RefControlKind kRadio = RefControlKind::RadioPair;
constexpr RefControlKind kChart = RefControlKind::Chart;

// Left is the wave 10 ms ahead of the frame and right the wave 10 ms behind it (441 frames at
// 44100), each less a share of the other. Near the ends the reads fall outside the source, where
// Get gives 0.
bool WideSpace(const RefWave& source, RefWave& result, const RefParams& params,
               std::vector<std::string>*) {
  if (!IsMonoOrStereo(source)) return false;
  const double d = result.rate / 100.0;
  const int pL = params["left-wide"];
  const int pR = params["right-wide"];
  // The middle position 30 gives 0 on both sides. The two differences are taken in opposite order:
  // at 60 kR is 0.25 while kL is -0.25, so the sign decides whether the other side is taken away
  // or added.
  const double kR = (pR - 30) / 120.0;
  const double kL = (30 - pL) / 120.0;
  for (uint32_t i = 0; i < result.Frames(); ++i) {
    const double ahead = i + d;
    const double behind = i - d;
    int32_t a;
    int32_t b;
    if (source.channels == 1) {
      a = source.At(ahead, 1);
      b = source.At(behind, 1);
    } else {
      // Each channel is halved before the sum, in whole numbers: 3 and 3 give 1 + 1 = 2, where
      // halving the sum would give 3.
      a = source.At(ahead, 1) / 2 + source.At(ahead, 2) / 2;
      b = source.At(behind, 1) / 2 + source.At(behind, 2) / 2;
    }
    const int32_t left = a - Trunc(b * kR);
    const int32_t right = b - Trunc(a * kL);
    PutLeftRight(result, i, left, right);
  }
  return true;
}

const RefEffectEntry kWideSpaceEntry("wide-space", WideSpace,
                                     {{"left-wide", kSlider, 0, 60, 30},
                                      {"right-wide", kSlider, 0, 60, 30}});

// Splits the mono signal into a running average and what is left over, and puts one on each side.
// The window is 20 frames, from j - 10 to j + 9.
bool PitchSplit(const RefWave& source, RefWave& result, const RefParams& params,
                std::vector<std::string>*) {
  if (!IsMonoOrStereo(source)) return false;
  const bool highOnLeft = params["low-side"] == 1;
  int32_t sum = 0;
  // The window of frame 0 starts with frames 0 to 9; the ten frames before the wave count as
  // silence.
  for (int64_t k = 0; k < 10; ++k) sum += MonoAt(source, k);
  for (uint32_t j = 0; j < result.Frames(); ++j) {
    const int32_t low = sum / 20;
    // Found by subtraction, so low and high add up to the mono sample again even though sum / 20
    // drops its remainder.
    const int32_t high = MonoAt(source, j) - low;
    if (highOnLeft) {
      PutLeftRight(result, j, high, low);
    } else {
      PutLeftRight(result, j, low, high);
    }
    // Slides the window for the next j. The cast to a signed type comes first, since j - 10 in
    // unsigned arithmetic would wrap for the first ten frames.
    sum -= MonoAt(source, int64_t{j} - 10);
    sum += MonoAt(source, int64_t{j} + 10);
  }
  return true;
}

const RefEffectEntry kPitchSplitEntry("pitch-split", PitchSplit, {{"low-side", kRadio, 0, 1, 0}});

// Places the mono signal by two charts that span the whole wave: one weakens the side away from
// the sound, the other trades the direct signal for a delayed one with opposite signs left and
// right.
bool ImageMove(const RefWave& source, RefWave& result, const RefParams& params,
               std::vector<std::string>*) {
  if (!IsMonoOrStereo(source)) return false;
  const uint32_t n = result.Frames();
  const std::vector<int32_t>& leftRight = params.charts.at("left-right");
  const std::vector<int32_t>& frontBack = params.charts.at("front-back");
  const uint32_t count = static_cast<uint32_t>(leftRight.size());
  // A four-hundredth of a second in whole frames: 44100 gives 110.
  const uint32_t delay = result.rate / 400;
  auto valueOf = [](const std::vector<int32_t>& chart, int32_t k) {
    // An index outside the chart reads as 0. The index is worked out from the left-right chart's
    // size, so this also covers a shorter front-back chart.
    return k >= 0 && static_cast<size_t>(k) < chart.size() ? chart[k] : 0;
  };
  for (uint32_t i = 0; i < n; ++i) {
    const int32_t s = MonoAt(source, i);
    const int32_t sd = MonoAt(source, int64_t{i} - delay);
    // The division comes before the multiplication, and that order decides which point a frame
    // near a boundary falls on. With 1024 frames and 256 points, frame 10 gives 2.5 and so point
    // 2.
    const int32_t k = Trunc((static_cast<double>(i) / n) * count);
    const int32_t lr = valueOf(leftRight, k);
    const int32_t fb = valueOf(frontBack, k);
    int32_t left;
    int32_t right;
    // Negative positions keep the left side whole and weaken the right, which reaches 0 at -90;
    // positive ones do the reverse.
    if (lr < 0) {
      left = s;
      right = Trunc((s / 90.0) * (lr + 90));
    } else {
      left = Trunc((s / 90.0) * (90 - lr));
      right = s;
    }
    // At 180 the direct signal passes whole and the rear part is 0; at 0 the direct signal is
    // halved and the rear part is the full delayed sample.
    left = Trunc((static_cast<double>(left) * (fb + 180)) / 360.0);
    right = Trunc((static_cast<double>(right) * (fb + 180)) / 360.0);
    const int32_t rear = Trunc(sd * ((180 - fb) / 180.0));
    PutLeftRight(result, i, left + rear, right - rear);
  }
  return true;
}

const RefEffectEntry kImageMoveEntry("image-move", ImageMove,
                                     {{"left-right", kChart, -90, 90, 0},
                                      {"front-back", kChart, 0, 180, 180}});

// Turns the mono signal by moving one side's gain at a time between 1 and -1. When one side has
// run its course the other takes over, so at least one of the two steps is 0.
bool ImageRotate(const RefWave& source, RefWave& result, const RefParams& params,
                 std::vector<std::string>*) {
  const int startAngle = params["start-angle"];
  double gL;
  double gR;
  // The start angle lowers one side: -90 silences the right, and -180 gives it a gain of -1.
  // Positive angles do the same to the left.
  if (startAngle < 0) {
    gL = 1.0;
    gR = startAngle / 90.0 + 1.0;
  } else {
    gL = 1.0 - startAngle / 90.0;
    gR = 1.0;
  }
  if (!IsMonoOrStereo(source)) return false;
  const bool turnLeft = params["direction"] == 0;
  // The gain change per frame. Speed 50 moves a gain by 5 a second, and as a full round takes four
  // units of gain, it lasts 0.8 seconds.
  const double step = (static_cast<double>(params["speed"]) / result.rate) / 10.0;
  double dL = 0.0;
  double dR = 0.0;
  if (turnLeft) {
    // The start gains decide which side moves first. Turning left from 90, the left gain is 0 and
    // climbs; from -90 the right gain is 0 and goes on falling.
    if (gL > gR) {
      dR = -step;
    } else {
      dL = step;
    }
  } else {
    if (gL > gR) {
      dR = step;
    } else {
      dL = -step;
    }
  }
  for (uint32_t i = 0; i < result.Frames(); ++i) {
    const int32_t x = MonoAt(source, i);
    // Written before the gains move, so frame 0 is heard at the start angle itself.
    PutLeftRight(result, i, Trunc(x * gL), Trunc(x * gR));
    gR = gR + dR;
    gL = gL + dL;
    // Turning right mirrors turning left with the two sides swapped.
    double& behindGain = turnLeft ? gR : gL;
    double& behindStep = turnLeft ? dR : dL;
    double& aheadGain = turnLeft ? gL : gR;
    double& aheadStep = turnLeft ? dL : dR;
    // These names are references, so the writes land in gL, gR, dL and dR. At the end of the fall
    // the pair goes from about (1, -1) to (-1, 1): the same balance with the sign turned over,
    // from which the other gain climbs.
    if (behindGain < -1.0 && behindStep < 0.0) {
      behindGain = 1.0;
      aheadGain = -1.0;
      aheadStep = -behindStep;
      behindStep = 0.0;
    }
    // Can't follow the branch above in the same frame, since that one has just set this gain to
    // -1. The gain isn't set back to 1; it rests up to one step above it.
    if (aheadGain > 1.0 && aheadStep > 0.0) {
      behindStep = -aheadStep;
      aheadStep = 0.0;
    }
  }
  return true;
}

const RefEffectEntry kImageRotateEntry("image-rotate", ImageRotate,
                                       {{"direction", kRadio, 0, 1, 0},
                                        {"start-angle", kSlider, -180, 180, 0},
                                        {"speed", kSlider, 10, 100, 50}});

// Takes a share of the opposite channel from each side, which weakens what both have in common. At
// volume 60 the share is a half: 1000 and 200 become 900 and -300.
bool PowerStereo(const RefWave& source, RefWave& result, const RefParams& params,
                 std::vector<std::string>*) {
  if (source.channels < 2) return false;
  const double k = params["volume"] / 120.0;
  for (uint32_t i = 0; i < result.Frames(); ++i) {
    const int32_t l = source.Get(i, 1);
    const int32_t r = source.Get(i, 2);
    PutLeftRight(result, i, l - Trunc(r * k), r - Trunc(l * k));
  }
  return true;
}

const RefEffectEntry kPowerStereoEntry("power-stereo", PowerStereo,
                                       {{"volume", kSlider, 0, 60, 30}});

// Adds to each side the delayed difference of the channels and takes away a share of the other
// side's difference. A source with equal channels has no difference and changes by the input level
// alone.
bool Surround(const RefWave& source, RefWave& result, const RefParams& params,
              std::vector<std::string>*) {
  if (source.channels < 2) return false;
  const double a = params["input-level"] / 100.0;
  const double gL = params["left-level"] / 100.0;
  const double gR = params["right-level"] / 100.0;
  const double dL = params["left-depth"] / 100.0;
  const double dR = params["right-depth"] / 100.0;
  // Milliseconds to whole frames, multiplied before dividing: 40 ms at 44100 gives 1764.
  const uint32_t tL = static_cast<uint32_t>(params["left-delay"]) * result.rate / 1000;
  const uint32_t tR = static_cast<uint32_t>(params["right-delay"]) * result.rate / 1000;
  for (uint32_t i = 0; i < result.Frames(); ++i) {
    const int32_t l = Trunc(source.Get(i, 1) * a);
    const int32_t r = Trunc(source.Get(i, 2) * a);
    const int64_t atL = int64_t{i} - tL;
    const int64_t atR = int64_t{i} - tR;
    // The two differences have opposite signs and their own delays. Until a delay has passed the
    // frame is negative, Get returns 0 and the term drops out.
    const int32_t x = Trunc((source.Get(atL, 1) - source.Get(atL, 2)) * a);
    const int32_t y = Trunc((source.Get(atR, 2) - source.Get(atR, 1)) * a);
    // The depths act crosswise: the right depth weighs what is taken from the left side, and the
    // left depth what is taken from the right.
    const int32_t left = l + Trunc(x * gL) - Trunc(y * dR);
    const int32_t right = r + Trunc(y * gR) - Trunc(x * dL);
    PutLeftRight(result, i, left, right);
  }
  return true;
}

const RefEffectEntry kSurroundEntry("surround", Surround,
                                    {{"input-level", kSlider, 0, 200, 100},
                                     {"left-level", kSlider, 0, 200, 40},
                                     {"left-depth", kSlider, 0, 60, 30},
                                     {"left-delay", kSlider, 0, 100, 40},
                                     {"right-level", kSlider, 0, 200, 40},
                                     {"right-depth", kSlider, 0, 60, 30},
                                     {"right-delay", kSlider, 0, 100, 80}});

// Adds two delayed voices to the direct signal, one per side, whose delays swing in opposite
// directions. Each side also loses a share of the other side's voice.
bool Chorus(const RefWave& source, RefWave& result, const RefParams& params,
            std::vector<std::string>*) {
  if (!IsMonoOrStereo(source)) return false;
  const double a = params["input-level"] / 100.0;
  const double v = params["level"] / 200.0;
  const double c = params["depth"] / 400.0;
  const int s = params["strength"];
  const uint32_t rate = result.rate;
  const uint32_t t = static_cast<uint32_t>(params["delay"]) * rate / 1000;
  // The sine's argument grows by 10 radians a second, about 1.6 swings, whatever the sample rate.
  const double w = 10.0 / rate;
  auto voice = [&](double p) {
    // Reads with true silence before the wave, since the swinging position passes through
    // fractions below 0 where At would behave differently.
    if (source.channels == 1) return Trunc(source.AtWithSilenceBefore(p, 1) * a);
    return Trunc((source.AtWithSilenceBefore(p, 1) / 2 + source.AtWithSilenceBefore(p, 2) / 2) * a);
  };
  for (uint32_t i = 0; i < result.Frames(); ++i) {
    int32_t dryL;
    int32_t dryR;
    if (source.channels == 1) {
      dryL = dryR = Trunc(source.Get(i, 1) * a);
    } else {
      dryL = Trunc(source.Get(i, 1) * a);
      dryR = Trunc(source.Get(i, 2) * a);
    }
    // The strength is the swing in frames, not milliseconds, so 20 moves a voice up to 20 frames
    // either way at any rate.
    const double m = std::sin(static_cast<double>(i) * w) * s;
    const double behind = static_cast<double>(int64_t{i} - t);
    const int32_t voiceA = voice(behind + m);
    const int32_t voiceB = voice(behind - m);
    const int32_t left = dryL + Trunc(voiceA * v) - Trunc(voiceB * v * c);
    const int32_t right = dryR + Trunc(voiceB * v) - Trunc(voiceA * v * c);
    PutLeftRight(result, i, left, right);
  }
  return true;
}

const RefEffectEntry kChorusEntry("chorus", Chorus,
                                  {{"input-level", kSlider, 0, 200, 100},
                                   {"level", kSlider, 0, 200, 40},
                                   {"delay", kSlider, 0, 100, 20},
                                   {"strength", kSlider, 0, 100, 20},
                                   {"depth", kSlider, 0, 200, 60}});

// Negates one side. A mono source is copied to both sides first, and of a source with more than
// two channels the first two are read. Negating -32768 gives 32768, one above the 16-bit range.
bool PhaseInvert(const RefWave& source, RefWave& result, const RefParams& params,
                 std::vector<std::string>*) {
  const bool invertLeft = params["side"] == 0;
  for (uint32_t i = 0; i < result.Frames(); ++i) {
    const int32_t l = source.Get(i, 1);
    const int32_t r = source.channels == 1 ? l : source.Get(i, 2);
    if (invertLeft) {
      PutLeftRight(result, i, -l, r);
    } else {
      PutLeftRight(result, i, l, -r);
    }
  }
  return true;
}

const RefEffectEntry kPhaseInvertEntry("phase-invert", PhaseInvert, {{"side", kRadio, 0, 1, 0}});

// Adds one echo onto what the result already holds: a direct copy after the tap's delay and a rear
// copy 10 ms later. It reads back stored samples, so the rounding and wrapping of earlier taps
// carry on into later ones.
void MixTap(const RefTap& tap, const RefWave& source, RefWave& result, int inputLevel) {
  const double a = inputLevel / 100.0;
  const int64_t d1 = Trunc(source.rate * (tap.delayMs / 1000.0));
  const int64_t d2 = d1 + Trunc(source.rate / 100.0);
  const double g = tap.level / 100.0;
  double gL = g;
  double gR = g;
  double gS = g;
  // Pan weakens the far side in proportion: at -90 the right gain is 0, at 90 the left one, and at
  // 0 both stay whole.
  if (tap.pan < 0) {
    gR = (tap.pan + 90) * gR / 90;
  } else {
    gL = (90 - tap.pan) * gL / 90;
  }
  // From front to back the direct gains fall to a half while the rear gain rises from 0 to the
  // full level. A level of 100 at 90 with pan 0 gives 0.75 direct and 0.5 rear.
  gL = (360 - tap.frontBack) * gL / 360;
  gR = (360 - tap.frontBack) * gR / 360;
  gS = tap.frontBack * gS / 180;
  for (uint32_t i = 0; i < result.Frames(); ++i) {
    const int32_t x1 = Trunc(MonoAt(source, int64_t{i} - d1) * a);
    const int32_t x2 = Trunc(MonoAt(source, int64_t{i} - d2) * a);
    // The rear copy is added on the left and subtracted on the right, so it cancels out when the
    // sides are summed.
    const int32_t left = result.Get(i, 1) + Trunc(x1 * gL) + Trunc(x2 * gS);
    const int32_t right = result.Get(i, 2) + Trunc(x1 * gR) - Trunc(x2 * gS);
    PutLeftRight(result, i, left, right);
  }
}

// Lowest byte first: 0x1234 in two bytes becomes 0x34, 0x12.
void AppendLe(std::vector<uint8_t>& out, uint32_t value, int size) {
  for (int k = 0; k < size; ++k) out.push_back(static_cast<uint8_t>(value >> (8 * k)));
}

void AppendText(std::vector<uint8_t>& out, const char* text) {
  for (; *text != 0; ++text) out.push_back(static_cast<uint8_t>(*text));
}

}  // namespace

// Builds a whole WAV file in memory: the RIFF header, the format chunk and the data chunk, with a
// zero byte to bring odd data to an even length.
std::vector<uint8_t> WavFileBytes(const RefWave& wave) {
  const uint32_t length = static_cast<uint32_t>(wave.bytes.size());
  const uint32_t pad = length % 2;
  std::vector<uint8_t> file;
  AppendText(file, "RIFF");
  const std::vector<uint8_t> format = wave.FormatChunkBody();
  // The 20 counts "WAVE" (4) and the headers of the two chunks (8 each). With a 16-byte format and
  // 10 bytes of data the field is 46 and the file 54 bytes, as the first 8 aren't counted.
  AppendLe(file, length + pad + 20 + static_cast<uint32_t>(format.size()), 4);
  AppendText(file, "WAVEfmt ");
  AppendLe(file, static_cast<uint32_t>(format.size()), 4);
  file.insert(file.end(), format.begin(), format.end());
  AppendText(file, "data");
  // The chunk's own size leaves out the pad byte, while the RIFF size above includes it.
  AppendLe(file, length, 4);
  file.insert(file.end(), wave.bytes.begin(), wave.bytes.end());
  if (pad != 0) file.push_back(0);
  return file;
}

uint32_t RefWave::BlockAlign() const { return static_cast<uint32_t>(bits / 8 * channels); }

// Whole frames; bytes of an unfinished last frame are dropped by the division.
uint32_t RefWave::Frames() const { return static_cast<uint32_t>(bytes.size() / BlockAlign()); }

std::array<uint8_t, 16> RefWave::FormatRecord() const {
  std::array<uint8_t, 16> record{};
  auto put = [&](size_t at, uint32_t value, size_t size) {
    for (size_t k = 0; k < size; ++k) record[at + k] = static_cast<uint8_t>(value >> (8 * k));
  };
  // The extensible tag hides the kind of sample, which FormatChunkBody then gives in the
  // sub-format.
  put(0, extensible ? 0xFFFE : isFloat ? 3 : 1, 2);
  put(2, static_cast<uint32_t>(channels), 2);
  put(4, rate, 4);
  put(8, rate * BlockAlign(), 4);
  put(12, BlockAlign(), 2);
  put(14, static_cast<uint32_t>(bits), 2);
  return record;
}

// Gives 16 bytes for plain PCM, 18 for plain float and 40 for the extensible form.
std::vector<uint8_t> RefWave::FormatChunkBody() const {
  const std::array<uint8_t, 16> record = FormatRecord();
  std::vector<uint8_t> body(record.begin(), record.end());
  // Any plain tag but PCM carries its extra size, 0.
  if (isFloat && !extensible) AppendLe(body, 0, 2);
  if (!extensible) return body;
  // The 22 bytes that follow: 2 for the valid bits, 4 for the channel mask and 16 for the GUID.
  AppendLe(body, 22, 2);
  AppendLe(body, static_cast<uint32_t>(bits), 2);
  AppendLe(body, channelMask, 4);
  // The sub-format GUID {0000000t-0000-0010-8000-00AA00389B71}, t the plain tag.
  AppendLe(body, isFloat ? 3 : 1, 4);
  AppendLe(body, 0, 2);
  AppendLe(body, 0x10, 2);
  for (uint8_t byte : {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) body.push_back(byte);
  return body;
}

namespace {

uint64_t LeValue(const uint8_t* at, int size) {
  uint64_t value = 0;
  for (int k = size - 1; k >= 0; --k) value = value << 8 | at[k];
  return value;
}

// A float sample on the 24-bit scale: x · 2^23 truncated, held to the 24-bit range.
int32_t WideFromFloat(double x) {
  // NaN is the one value unequal to itself. It must leave here, as turning it into an integer is
  // undefined.
  if (x != x) return 0;
  const double scaled = std::trunc(std::ldexp(x, 23));
  // Limited before the cast, which is undefined for values beyond the integer's range. So 1.0,
  // scaled to 8388608, comes out as 8388607.
  return static_cast<int32_t>(std::min(std::max(scaled, -8388608.0), 8388607.0));
}

}  // namespace

// Samples of 8 and 16 bits come out on the 16-bit scale, wider ones and floats on the 24-bit
// scale. Frames outside the wave read as 0, which the effects count on for their delays and
// look-ahead.
int32_t RefWave::Get(int64_t frame, int channel) const {
  if (frame < 0 || frame >= Frames()) return 0;
  // A mono wave answers for any channel asked, so callers may read it as if it were stereo.
  if (channels == 1) channel = 1;
  const int size = bits / 8;
  const uint8_t* at = bytes.data() + static_cast<size_t>(frame) * BlockAlign() +
                      static_cast<size_t>(channel - 1) * size;
  if (isFloat && bits == 32) return WideFromFloat(std::bit_cast<float>(uint32_t(LeValue(at, 4))));
  if (isFloat) return WideFromFloat(std::bit_cast<double>(LeValue(at, 8)));
  // 8-bit samples are unsigned with 128 as silence: 128 gives 0, 0 gives -32768 and 255 gives
  // 32512.
  if (bits == 8) return at[0] * 256 - 32768;
  const int64_t raw = static_cast<int64_t>(LeValue(at, size));
  // Restores the sign of the raw bits: 24-bit 0xFFFFFF is 16777215, less 16777216 gives -1.
  const int64_t v = raw >= (int64_t{1} << (bits - 1)) ? raw - (int64_t{1} << bits) : raw;
  // 32-bit integers come down to 24 bits, rounding toward minus infinity.
  if (bits == 32) return static_cast<int32_t>(v >= 0 ? v / 256 : -((-v + 255) / 256));
  return static_cast<int32_t>(v);
}

// Reads between two frames along a straight line, with the step cut to a whole number: halfway
// between 100 and 103 is 101.
int32_t RefWave::At(double position, int channel) const {
  const int32_t n = Trunc(position);
  // As an unsigned number a negative frame lies far past the end and reads as 0. For n = -1 the
  // next frame wraps round to 0, so the first sample still takes part.
  const uint32_t frame = static_cast<uint32_t>(n);
  const double t = position - n;
  const int32_t s0 = Get(frame, channel);
  const int32_t s1 = Get(static_cast<uint32_t>(frame + 1), channel);
  return s0 + Trunc((s1 - s0) * t);
}

// Rounds the position down, so the fraction is never negative: -0.5 lies halfway between the
// silent frame -1 and frame 0, giving half the first sample.
int32_t RefWave::AtWithSilenceBefore(double position, int channel) const {
  const double below = std::floor(position);
  const int64_t n = static_cast<int64_t>(below);
  const double t = position - below;
  const int32_t s0 = Get(n, channel);
  const int32_t s1 = Get(n + 1, channel);
  return s0 + Trunc((s1 - s0) * t);
}

// Stores one value in the channels whose mask bit is set: 1 is the first, 2 the second, 3 both.
// Integer values aren't limited, so one too large wraps, and a frame past the end is ignored.
void RefWave::Put(uint32_t frame, int32_t value, int mask) {
  const size_t offset = static_cast<size_t>(frame) * BlockAlign();
  if (offset >= bytes.size()) return;
  const int size = bits / 8;
  uint64_t stored;
  if (isFloat && bits == 64) {
    // Floats take values beyond full scale as they are: 8388608 is stored as 1.0 and 16777216 as
    // 2.0.
    stored = std::bit_cast<uint64_t>(value / 8388608.0);
  } else if (isFloat) {
    stored = std::bit_cast<uint32_t>(static_cast<float>(value / 8388608.0));
  } else if (bits == 8) {
    // The reverse of what Get does for 8 bits: -32768 gives 0, 0 gives 128 and 32767 gives 255.
    stored = static_cast<uint64_t>((value >> 8) + 128);
  } else if (bits == 32) {
    // Puts the low 24 bits in the upper three bytes and leaves the lowest byte 0, so Get's
    // division by 256 returns the same value.
    stored = static_cast<uint64_t>(value & 0xFFFFFF) << 8;
  } else {
    stored = static_cast<uint32_t>(value);
  }
  const int64_t limit = bits == 8 || bits == 16 ? 32768 : 8388608;
  const bool stored8To32 = bits == 8 || bits == 16 || bits == 24 || bits == 32;
  // Also notes float values outside the range, though those are stored whole. The range is
  // lopsided: -32768 fits 16 bits, 32768 doesn't.
  const bool wraps = (isFloat || stored8To32) && (value < -limit || value >= limit);
  for (int i = 0; i < channels; ++i) {
    if ((mask & (1 << i)) == 0) continue;
    // Noted per channel written, so one call with mask 3 can list the same frame twice.
    if (wraps) wrappedFrames.push_back(frame);
    for (int k = 0; k < size; ++k) {
      bytes[offset + static_cast<size_t>(i * size + k)] = static_cast<uint8_t>(stored >> (8 * k));
    }
  }
}

void RefWave::ResizeFrames(uint32_t frames) {
  // New bytes are silence, which is 0x80 for unsigned 8-bit samples and 0 otherwise; bytes already
  // there are kept.
  bytes.resize(static_cast<size_t>(frames) * BlockAlign(), bits == 8 ? 0x80 : 0x00);
}

RefWave DecodedLossySource(const std::vector<float>& samples, int channels, uint32_t rate) {
  RefWave wave{.channels = channels, .bits = 32, .rate = rate, .bytes = {}, .isFloat = true};
  wave.bytes.resize(samples.size() * sizeof(float));
  // Copies the floats in the machine's byte order. Get reads lowest byte first, so the two agree
  // on a little-endian machine.
  std::memcpy(wave.bytes.data(), samples.data(), wave.bytes.size());
  return wave;
}

// The empty result for an effect: stereo whatever the source, of the same rate and length. A
// 64-bit float source gives 32-bit float, and an extensible source of 16 bits or fewer gives a
// plain format.
RefWave PreparedResult(const RefWave& source) {
  RefWave result{.channels = 2,
                 .bits = source.isFloat ? 32 : source.bits,
                 .rate = source.rate,
                 .bytes = {},
                 .isFloat = source.isFloat,
                 .extensible = source.extensible && source.bits > 16,
                 .channelMask = source.extensible && source.bits > 16 ? 3u : 0u};
  // Comes after the format is set, since the size in bytes follows from the bits and channels.
  result.ResizeFrames(source.Frames());
  return result;
}

// Draws straight lines through the points, in order, over a chart filled with the start value.
// Where lines overlap, the later one stands.
std::vector<int32_t> ChartFromPoints(uint32_t count, int32_t minimum, int32_t maximum,
                                     int32_t start,
                                     const std::vector<std::pair<int32_t, int32_t>>& points) {
  std::vector<int32_t> chart(count, start);
  auto store = [&](int32_t index, int32_t value) {
    // A point outside the chart or the value range is skipped and not moved to the edge, so the
    // chart keeps what it had there.
    if (index >= 0 && static_cast<uint32_t>(index) < count && value >= minimum &&
        value <= maximum) {
      chart[index] = value;
    }
  };
  if (points.size() == 1) store(points[0].first, points[0].second);
  for (size_t k = 1; k < points.size(); ++k) {
    auto [iFrom, vFrom] = points[k - 1];
    auto [iTo, vTo] = points[k];
    // Without this case the fraction below would be 0 / 0. The later point's value stands.
    if (iFrom == iTo) {
      store(iTo, vTo);
      continue;
    }
    // Works from the lower index in either drawing direction, so the cut-off falls the same way.
    // From (0, 0) to (4, 10), index 3 gets 7; reckoned from the other end it would get 10 - 2 = 8.
    const auto [iLow, vLow] = iFrom < iTo ? points[k - 1] : points[k];
    const auto [iHigh, vHigh] = iFrom < iTo ? points[k] : points[k - 1];
    for (int32_t i = iLow; i <= iHigh; ++i) {
      const double fraction = static_cast<double>(i - iLow) / (iHigh - iLow);
      store(i, vLow + Trunc(fraction * (vHigh - vLow)));
    }
  }
  return chart;
}

// One strong tap, then as many fading ones as the time says, 50 ms apart and alternating hard left
// and right. Time 20, level 50 and depth 90 give 21 taps, the second with level 22, delay 90 ms
// and front-back 85.
std::vector<RefTap> HallEchoTaps(int reverbTime, int reverbLevel, int depth) {
  std::vector<RefTap> taps;
  taps.push_back({.level = reverbLevel, .delayMs = reverbTime, .pan = 0, .frontBack = 0});
  for (int i = 1; i <= reverbTime; ++i) {
    // Falls to 0 at the last tap, which is then silent but still lengthens the result. A time of 0
    // skips the loop and so the division.
    const double x = static_cast<double>(reverbTime - i) / reverbTime;
    taps.push_back({.level = Trunc(std::pow(x, 2.0) * reverbLevel) / 2,
                    .delayMs = 50 * i + 2 * reverbTime,
                    .pan = i % 2 == 1 ? -90 : 90,
                    .frontBack = Trunc(x * depth)});
  }
  return taps;
}

// Turns the five rows of controls into taps: a delay of 10 becomes 100 ms, and front-back from -90
// to 90 becomes 0 to 180, the range MixTap works with.
std::vector<RefTap> StreetEchoTaps(const RefParams& params) {
  std::vector<RefTap> taps;
  for (int row = 1; row <= 5; ++row) {
    const std::string n = std::to_string(row);
    taps.push_back({.level = params["level" + n],
                    .delayMs = params["delay" + n] * 10,
                    .pan = params["pan" + n],
                    .frontBack = params["front-back" + n] + 90});
  }
  return taps;
}

// Lays down the source at the input level, then mixes the taps on top in list order, which matters
// because MixTap rounds and stores after each.
void RenderEchoTaps(const RefWave& source, RefWave& result, const std::vector<RefTap>& taps,
                    int inputLevel, std::vector<std::string>* progress) {
  const double a = inputLevel / 100.0;
  int64_t longest = 0;
  for (const RefTap& tap : taps) {
    // Uses the direct copy's delay alone. The rear copy comes 10 ms later, so for the longest tap
    // its last 10 ms fall past the end.
    longest = std::max<int64_t>(longest, Trunc((tap.delayMs / 1000.0) * source.rate));
  }
  // Must precede the writing, as Put ignores frames past the end. The added frames read as 0 from
  // the source.
  result.ResizeFrames(static_cast<uint32_t>(source.Frames() + longest));
  for (uint32_t j = 0; j < result.Frames(); ++j) {
    if (source.channels == 2) {
      result.Put(j, Trunc(source.Get(j, 1) * a), 1);
      result.Put(j, Trunc(source.Get(j, 2) * a), 2);
    } else if (source.channels == 1) {
      result.Put(j, Trunc(source.Get(j, 1) * a), 3);
    }
  }
  const std::string count = std::to_string(taps.size());
  // With 21 taps the list gets "[0/21]" to "[21/21]" and then an empty string, 23 entries in all.
  if (progress != nullptr) progress->push_back("[0/" + count + "]");
  for (size_t k = 0; k < taps.size(); ++k) {
    MixTap(taps[k], source, result, inputLevel);
    if (progress != nullptr) progress->push_back("[" + std::to_string(k + 1) + "/" + count + "]");
  }
  if (progress != nullptr) progress->push_back("");
}

bool IsReadable(const RefWave& source) { return source.channels <= 2; }

// Counts the float samples that are NaN or lie outside full scale; integer waves can't hold any.
uint64_t BeyondFullScaleSamples(const RefWave& source) {
  if (!source.isFloat) return 0;
  uint64_t count = 0;
  const int size = source.bits / 8;
  // Only whole frames are read.
  const size_t end = size_t{source.Frames()} * source.BlockAlign();
  for (size_t at = 0; at < end; at += size) {
    const uint64_t raw = LeValue(source.bytes.data() + at, size);
    const double x =
        size == 4 ? double{std::bit_cast<float>(uint32_t(raw))} : std::bit_cast<double>(raw);
    const double scaled = std::trunc(std::ldexp(x, 23));
    // Full scale itself isn't counted: 1.0 scales to exactly 8388608, though Get limits it to
    // 8388607. NaN needs its own test, since both comparisons are false for it.
    count += x != x || scaled > 8388608.0 || scaled < -8388608.0;
  }
  return count;
}

namespace {

// The number of taps follows the time control, so that control sets both the length of the tail
// and the number of progress entries.
bool HallEcho(const RefWave& source, RefWave& result, const RefParams& params,
              std::vector<std::string>* progress) {
  if (!IsMonoOrStereo(source)) return false;
  RenderEchoTaps(source, result, HallEchoTaps(params["time"], params["level"], params["depth"]),
                 params["input-level"], progress);
  return true;
}

const RefEffectEntry kHallEchoEntry("hall-echo", HallEcho,
                                    {{"input-level", kSlider, 0, 200, 100},
                                     {"level", kSlider, 0, 100, 50},
                                     {"time", kSlider, 0, 50, 20},
                                     {"depth", kSlider, 0, 180, 90}});

bool StreetEcho(const RefWave& source, RefWave& result, const RefParams& params,
                std::vector<std::string>* progress) {
  if (!IsMonoOrStereo(source)) return false;
  RenderEchoTaps(source, result, StreetEchoTaps(params), params["input-level"], progress);
  return true;
}

// The front-back starts are on the control's own scale: row 1's 90 becomes 180, fully at the back,
// and rows 4 and 5 at -90 become 0, with no rear copy.
const RefEffectEntry kStreetEchoEntry(
    "street-echo", StreetEcho,
    {{"input-level", kSlider, 0, 200, 100},  {"level1", kSlider, 0, 200, 100},
     {"delay1", kSlider, 0, 100, 10},        {"pan1", kSlider, -90, 90, 0},
     {"front-back1", kSlider, -90, 90, 90},  {"level2", kSlider, 0, 200, 80},
     {"delay2", kSlider, 0, 100, 20},        {"pan2", kSlider, -90, 90, 90},
     {"front-back2", kSlider, -90, 90, 0},   {"level3", kSlider, 0, 200, 60},
     {"delay3", kSlider, 0, 100, 30},        {"pan3", kSlider, -90, 90, -90},
     {"front-back3", kSlider, -90, 90, 0},   {"level4", kSlider, 0, 200, 40},
     {"delay4", kSlider, 0, 100, 40},        {"pan4", kSlider, -90, 90, -90},
     {"front-back4", kSlider, -90, 90, -90}, {"level5", kSlider, 0, 200, 20},
     {"delay5", kSlider, 0, 100, 50},        {"pan5", kSlider, -90, 90, 90},
     {"front-back5", kSlider, -90, 90, -90}});

}  // namespace

}  // namespace reference
