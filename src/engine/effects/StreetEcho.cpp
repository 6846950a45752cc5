// Street echo render step and parameter table.
// Five taps, one a row of sliders (level, delay in tens of ms, left-right, front-back); rendered
// by the echo engine. The plain algorithm: StreetEchoTaps() and RenderEchoTaps() in
// tests/engine/reference/ReferenceEffects.cpp.
#include "effects/StreetEcho.h"

#include "effects/EchoRender.h"
#include "render/InputLevel.h"

namespace {

constexpr int kRows = 5;
constexpr int kColumns = 4;  // level, delay, left-right, front-back
constexpr int kFirstSlider = 1027;

// Row r (0-based), column c: slider 1027 + 4r + c, set up row by row.
constexpr ParameterSpec RowSlider(int row, int column) {
  constexpr const char* kNames[kRows][kColumns] = {{"level1", "delay1", "pan1", "front-back1"},
                                                   {"level2", "delay2", "pan2", "front-back2"},
                                                   {"level3", "delay3", "pan3", "front-back3"},
                                                   {"level4", "delay4", "pan4", "front-back4"},
                                                   {"level5", "delay5", "pan5", "front-back5"}};
  const StreetEchoRow start = StreetEchoParams{}.rows[row];
  const int starts[kColumns] = {start.level, start.delay, start.pan, start.frontBack};
  const int minimum[kColumns] = {0, 0, -90, -90};
  const int maximum[kColumns] = {200, 100, 90, 90};
  const int step[kColumns] = {20, 10, 10, 10};
  return {.cliName = kNames[row][column],
          .kind = ControlKind::Slider,
          .controlId = kFirstSlider + kColumns * row + column,
          .minimum = minimum[column],
          .maximum = maximum[column],
          .pageSize = step[column],
          .tickInterval = step[column],
          .start = starts[column]};
}

constexpr std::array<ParameterSpec, kRows * kColumns + 1> MakeParameters() {
  std::array<ParameterSpec, kRows * kColumns + 1> table{};
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) table[kColumns * r + c] = RowSlider(r, c);
  }
  table[kRows * kColumns] = kInputLevelParameter;
  return table;
}

constexpr auto kParameters = MakeParameters();

bool Render(const CWaveBuffer& source, CWaveBuffer& result, const ParameterValues& v,
            RenderContext& context) {
  StreetEchoParams p;
  p.inputLevel = v[kRows * kColumns].position;
  for (int r = 0; r < kRows; ++r) {
    const ParameterValue* row = &v[kColumns * r];
    p.rows[r] = {row[0].position, row[1].position, row[2].position, row[3].position};
  }
  return RenderStreetEcho(source, result, p, context);
}

}  // namespace

bool RenderStreetEcho(const CWaveBuffer& source, CWaveBuffer& result, const StreetEchoParams& p,
                      RenderContext& context) {
  CEchoTapArray taps(kRows);
  for (int r = 0; r < kRows; ++r) {
    const StreetEchoRow& row = p.rows[r];
    taps[r] = {.level = row.level,
               .delayMs = row.delay * 10,
               .pan = row.pan,
               .frontBack = row.frontBack + 90};
  }
  return RenderEchoTaps(source, result, taps, p.inputLevel, context);
}

const EffectDescriptor kStreetEchoEffect = {"street-echo", 1007,        139,
                                            "街路エコー",  kParameters, Render};
