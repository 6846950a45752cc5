// Street echo: five user-set echoes through the echo engine.
#pragma once

#include <array>

#include "effects/EffectParameters.h"
#include "effects/InputLevel.h"
#include "effects/ParameterUnits.h"

// Holds the settings of five echoes and ties each to its slider. The parameter table reaches a
// row's fields through the EchoRow accessors and the input level through a member pointer.
// RenderStreetEcho then turns each row into one tap for the echo engine, converting slider units
// on the way, and passes the input level beside the taps. The row count is written in three places
// that must agree: the array here, the table's four sliders a row, and kRows in the render step.
struct StreetEchoRow {
  int level;      // 0..200 percent
  // Multiplied by 10 when the tap is built, so position 25 becomes 250 ms.
  int delay;      // 0..100, 10 ms a step
  int pan;        // -90..90
  // The tap takes this plus 90, so -90, 0 and 90 become 0, 90 and 180; pan is passed on unshifted.
  int frontBack;  // -90 front .. 90 back
};

// Start positions are stated in the parameter table only.
struct StreetEchoParams {
  // First here but last in the table, which binds by member and not by position in the struct.
  int inputLevel;  // percent
  std::array<StreetEchoRow, 5> rows;
};

// Where the sliders of the echo in row kRow (0-based) go.
template <size_t kRow>
struct EchoRow {
  // A pointer to member cannot name a field inside an array element, so the table is given these
  // functions instead. Each returns a reference into the caller's params, valid only as long as
  // they live. kRow must be below 5, since the array's operator[] does not promise a check.
  static int& Level(StreetEchoParams& p) { return p.rows[kRow].level; }
  static int& Delay(StreetEchoParams& p) { return p.rows[kRow].delay; }
  static int& Pan(StreetEchoParams& p) { return p.rows[kRow].pan; }
  static int& FrontBack(StreetEchoParams& p) { return p.rows[kRow].frontBack; }
};

// Row by row: level, delay, left-right and front-back, slider 1027 + 4 × row + column.
inline constexpr auto kStreetEchoParameters = Parameters(
    Slider("level1", EchoRow<0>::Level, 0, 200, 20, 100, kUnitPercent,
           {"エコー 1 の大きさ", "level of echo 1"}),
    Slider("delay1", EchoRow<0>::Delay, 0, 100, 10, 10, kUnitTenMillisecondSteps,
           {"エコー 1 の遅れ", "delay of echo 1"}),
    Slider("pan1", EchoRow<0>::Pan, -90, 90, 10, 0, kNoUnit,
           {"エコー 1 の左右の位置: -90 で左、90 で右", "echo 1 from -90 left to 90 right"}),
    Slider("front-back1", EchoRow<0>::FrontBack, -90, 90, 10, 90, kNoUnit,
           {"エコー 1 の前後の位置: -90 で前、90 で後ろ", "echo 1 from -90 front to 90 behind"}),
    Slider("level2", EchoRow<1>::Level, 0, 200, 20, 80, kUnitPercent,
           {"エコー 2 の大きさ", "level of echo 2"}),
    Slider("delay2", EchoRow<1>::Delay, 0, 100, 10, 20, kUnitTenMillisecondSteps,
           {"エコー 2 の遅れ", "delay of echo 2"}),
    Slider("pan2", EchoRow<1>::Pan, -90, 90, 10, 90, kNoUnit,
           {"エコー 2 の左右の位置: -90 で左、90 で右", "echo 2 from -90 left to 90 right"}),
    Slider("front-back2", EchoRow<1>::FrontBack, -90, 90, 10, 0, kNoUnit,
           {"エコー 2 の前後の位置: -90 で前、90 で後ろ", "echo 2 from -90 front to 90 behind"}),
    Slider("level3", EchoRow<2>::Level, 0, 200, 20, 60, kUnitPercent,
           {"エコー 3 の大きさ", "level of echo 3"}),
    Slider("delay3", EchoRow<2>::Delay, 0, 100, 10, 30, kUnitTenMillisecondSteps,
           {"エコー 3 の遅れ", "delay of echo 3"}),
    Slider("pan3", EchoRow<2>::Pan, -90, 90, 10, -90, kNoUnit,
           {"エコー 3 の左右の位置: -90 で左、90 で右", "echo 3 from -90 left to 90 right"}),
    Slider("front-back3", EchoRow<2>::FrontBack, -90, 90, 10, 0, kNoUnit,
           {"エコー 3 の前後の位置: -90 で前、90 で後ろ", "echo 3 from -90 front to 90 behind"}),
    Slider("level4", EchoRow<3>::Level, 0, 200, 20, 40, kUnitPercent,
           {"エコー 4 の大きさ", "level of echo 4"}),
    Slider("delay4", EchoRow<3>::Delay, 0, 100, 10, 40, kUnitTenMillisecondSteps,
           {"エコー 4 の遅れ", "delay of echo 4"}),
    Slider("pan4", EchoRow<3>::Pan, -90, 90, 10, -90, kNoUnit,
           {"エコー 4 の左右の位置: -90 で左、90 で右", "echo 4 from -90 left to 90 right"}),
    Slider("front-back4", EchoRow<3>::FrontBack, -90, 90, 10, -90, kNoUnit,
           {"エコー 4 の前後の位置: -90 で前、90 で後ろ", "echo 4 from -90 front to 90 behind"}),
    Slider("level5", EchoRow<4>::Level, 0, 200, 20, 20, kUnitPercent,
           {"エコー 5 の大きさ", "level of echo 5"}),
    Slider("delay5", EchoRow<4>::Delay, 0, 100, 10, 50, kUnitTenMillisecondSteps,
           {"エコー 5 の遅れ", "delay of echo 5"}),
    Slider("pan5", EchoRow<4>::Pan, -90, 90, 10, 90, kNoUnit,
           {"エコー 5 の左右の位置: -90 で左、90 で右", "echo 5 from -90 left to 90 right"}),
    Slider("front-back5", EchoRow<4>::FrontBack, -90, 90, 10, -90, kNoUnit,
           {"エコー 5 の前後の位置: -90 で前、90 で後ろ", "echo 5 from -90 front to 90 behind"}),
    InputLevel(&StreetEchoParams::inputLevel));

// Returns what the echo engine returns. The result may be longer than the source, and the
// descriptor's reach is worked out from the same taps, so a change to the row conversion affects
// both.
bool RenderStreetEcho(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                      const StreetEchoParams& p, RenderContext& context);

// The extern matters: a const at namespace scope is otherwise private to its source file, and the
// definition could not be linked from elsewhere.
extern const EffectDescriptor kStreetEchoEffect;
