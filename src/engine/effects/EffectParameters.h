// How an effect describes its controls once, for its dialog, the command line and the tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CWaveBuffer;
class Reporter;
class ProgressText;

enum class ControlKind { Slider, RadioPair, Chart };

struct ChartShape {
  uint32_t count;
  int32_t minimum;
  int32_t maximum;
  int32_t start;
  bool vertical;
};

// One control of an effect dialog, in the order the dialog sets its controls up.
struct ParameterSpec {
  const char* cliName;
  ControlKind kind;
  int controlId;  // the slider, the first radio button, or the chart's frame
  // Slider: range, page size, tick interval, start position.
  int minimum = 0;
  int maximum = 0;
  int pageSize = 0;
  int tickInterval = 0;
  int start = 0;
  // Radio pair: the second button and the command-line names of the two; the first
  // button starts checked.
  int secondControlId = 0;
  const char* choices[2] = {nullptr, nullptr};
  // Chart: its points.
  ChartShape chart{};
};

// A control's state: a slider position, the index of the checked radio button (0 first,
// 1 second), or a chart's points.
struct ParameterValue {
  int position = 0;
  std::vector<int32_t> points;
};
using ParameterValues = std::vector<ParameterValue>;

// What a render step may need besides the waves.
struct RenderContext {
  Reporter& reporter;
  ProgressText* progress = nullptr;
};

// Renders source into result with values ordered as the effect's parameter table. Returns
// false after telling context.reporter why when it declines the source.
using RenderFunction = bool (*)(const CWaveBuffer& source, CWaveBuffer& result,
                                const ParameterValues& values, RenderContext& context);

struct EffectDescriptor {
  const char* cliName;
  int buttonId;    // its button on the main menu
  int templateId;  // its dialog template
  const char* caption;
  std::span<const ParameterSpec> parameters;
  RenderFunction render;
};

// Every control at its start position.
ParameterValues StartValues(const EffectDescriptor& effect);
