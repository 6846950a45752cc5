// How an effect describes itself once for every front end: its names, its controls (each one
// row bound to its field of the effect's parameter struct), its render and the descriptor that
// the registry lists.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "render/RenderContext.h"

class CWaveBuffer;
class WrapRecord;

// A text in the program's two languages.
struct Wording {
  const char* japanese = "";
  const char* english = "";
};

enum class ControlKind { Slider, RadioPair, Chart };

// What a radio pair chooses. Its first button is Left and starts checked.
enum class Side { Left, Right };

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
  // Slider: range, page size, tick interval, start position.
  int minimum = 0;
  int maximum = 0;
  int pageSize = 0;
  int tickInterval = 0;
  int start = 0;
  // Radio pair: the command-line names of the two buttons.
  const char* choices[2] = {nullptr, nullptr};
  // Chart: its points.
  ChartShape chart{};
  // What a position counts (effects/ParameterUnits.h; empty for a bare number or a choice)
  // and what the control does, for help texts and tooltips.
  Wording unit;
  Wording description;
};

// A control's state: a slider position, the index of the checked radio button (0 first,
// 1 second), or a chart's points.
struct ParameterValue {
  int position = 0;
  std::vector<int32_t> points;
};
using ParameterValues = std::vector<ParameterValue>;

// Where one control's state goes in the parameter struct P: the member that kind names.
// The kind is told apart by a tag, not by testing the members for null: a function's address
// compared with null is no constant expression under the sanitizers' null checks.
enum class BindingKind { Position, PositionIn, Side, Points };

template <class P>
struct ParameterBinding {
  BindingKind kind = BindingKind::Position;
  int P::*position = nullptr;
  int& (*positionIn)(P&) = nullptr;  // a position kept inside a member of P
  Side P::*side = nullptr;
  std::vector<int32_t> P::*points = nullptr;
};

template <class P>
struct ParameterRow {
  ParameterSpec parameter;
  ParameterBinding<P> binding;
};

// A slider whose page size and tick interval are both step.
constexpr ParameterSpec SliderSpec(const char* cliName, int minimum, int maximum, int step,
                                   int start, Wording unit, Wording description) {
  return {.cliName = cliName,
          .kind = ControlKind::Slider,
          .minimum = minimum,
          .maximum = maximum,
          .pageSize = step,
          .tickInterval = step,
          .start = start,
          .unit = unit,
          .description = description};
}

template <class P>
constexpr ParameterRow<P> Slider(const char* cliName, int P::*field, int minimum, int maximum,
                                 int step, int start, Wording unit, Wording description) {
  return {SliderSpec(cliName, minimum, maximum, step, start, unit, description),
          {.kind = BindingKind::Position, .position = field}};
}

template <class P>
constexpr ParameterRow<P> Slider(const char* cliName, int& (*field)(P&), int minimum, int maximum,
                                 int step, int start, Wording unit, Wording description) {
  return {SliderSpec(cliName, minimum, maximum, step, start, unit, description),
          {.kind = BindingKind::PositionIn, .positionIn = field}};
}

// Two radio buttons, left then right on the command line.
template <class P>
constexpr ParameterRow<P> RadioPair(const char* cliName, Side P::*field, Wording description) {
  return {{.cliName = cliName,
           .kind = ControlKind::RadioPair,
           .choices = {"left", "right"},
           .unit = {},
           .description = description},
          {.kind = BindingKind::Side, .side = field}};
}

template <class P>
constexpr ParameterRow<P> Chart(const char* cliName, std::vector<int32_t> P::*field,
                                ChartShape shape, Wording unit, Wording description) {
  return {{.cliName = cliName,
           .kind = ControlKind::Chart,
           .chart = shape,
           .unit = unit,
           .description = description},
          {.kind = BindingKind::Points, .points = field}};
}

// An effect's rows in the order its dialog sets its controls up.
template <class P, size_t N>
struct ParameterTable {
  using Params = P;
  static constexpr size_t kRows = N;
  std::array<ParameterSpec, N> parameters;
  std::array<ParameterBinding<P>, N> bindings;
};

template <class P, class... Rows>
requires(std::is_same_v<Rows, ParameterRow<P>>&&...) constexpr ParameterTable<
    P, 1 + sizeof...(Rows)> Parameters(const ParameterRow<P>& first, const Rows&... rest) {
  return {{first.parameter, rest.parameter...}, {first.binding, rest.binding...}};
}

// Each row's binding is chosen at compile time, so a struct only meets its own kinds of member.
template <const auto& kTable, size_t kRow, class P>
void StoreRow(P& params, const ParameterValue& value) {
  constexpr ParameterBinding<P> kBinding = kTable.bindings[kRow];
  if constexpr (kBinding.kind == BindingKind::Position) {
    params.*kBinding.position = value.position;
  } else if constexpr (kBinding.kind == BindingKind::PositionIn) {
    kBinding.positionIn(params) = value.position;
  } else if constexpr (kBinding.kind == BindingKind::Side) {
    params.*kBinding.side = value.position == 0 ? Side::Left : Side::Right;
  } else {
    params.*kBinding.points = value.points;
  }
}

// The effect's parameters from the states of its controls, one value per row in the table's
// order. Every front end comes through here: the dialog, the command line and the tests.
template <const auto& kTable>
auto ParamsFrom(const ParameterValues& values) {
  using Table = std::remove_cvref_t<decltype(kTable)>;
  typename Table::Params params{};
  [&]<size_t... kRow>(std::index_sequence<kRow...>) {
    (StoreRow<kTable, kRow>(params, values[kRow]), ...);
  }
  (std::make_index_sequence<Table::kRows>{});
  return params;
}

// Every control at its start position.
ParameterValues StartValues(std::span<const ParameterSpec> parameters);

// The effect's parameters with every control at its start position.
template <const auto& kTable>
auto StartParams() {
  return ParamsFrom<kTable>(StartValues(kTable.parameters));
}

// Renders source into result with values ordered as the effect's parameter table, adding the
// values it stores wrapped to wraps. Returns false after telling context.reporter why when it
// declines the source.
using RenderFunction = bool (*)(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                                const ParameterValues& values, RenderContext& context);

// The render function of an effect whose typed step is kRender and whose table is kTable.
template <const auto& kTable, auto kRender>
bool RenderWith(const CWaveBuffer& source, CWaveBuffer& result, WrapRecord& wraps,
                const ParameterValues& values, RenderContext& context) {
  const auto params = ParamsFrom<kTable>(values);
  if constexpr (std::is_invocable_v<decltype(kRender), const CWaveBuffer&, CWaveBuffer&,
                                    WrapRecord&, decltype(params), RenderContext&>) {
    return kRender(source, result, wraps, params, context);
  } else {
    return kRender(source, result, wraps, params, context.reporter);
  }
}

// What a stream must know of a render before it starts: how far before and after a result frame
// the source frames it reads may lie (frames outside the source aside), and how long the
// result is, so that its header can be written first.
struct RenderReach {
  uint32_t before = 0;
  uint32_t after = 0;
  uint64_t resultFrames = 0;
  // Whether the first frame already depends on the source's length, so that a source whose
  // length is found only at its end must be read whole first.
  bool needsLength = false;
};

// The reach of an effect's render with these values, on a source of this rate and length.
using ReachFunction = RenderReach (*)(const ParameterValues& values, uint32_t sampleRate,
                                      uint32_t sourceFrames);

template <const auto& kTable, auto kReach>
RenderReach ReachWith(const ParameterValues& values, uint32_t sampleRate, uint32_t sourceFrames) {
  return kReach(ParamsFrom<kTable>(values), sampleRate, sourceFrames);
}

// The reach of a render that reads each frame's own source frame alone.
inline RenderReach SameFrameReach(const ParameterValues&, uint32_t, uint32_t sourceFrames) {
  return {.resultFrames = sourceFrames};
}

// What the tests and the bench must know of an effect's render beyond its result.
struct EffectTraits {
  bool stereoOnly = false;      // a mono source is refused
  bool canWrap = false;         // some source and positions give values that wrap
  bool hasBlockKernel = false;  // vector kernels render its packed layouts
  bool lengthens = false;       // the result outlasts the source
};

struct EffectDescriptor {
  const char* cliName;
  Wording name;     // on its button and its dialog's caption
  Wording summary;  // one line: what it does
  std::span<const ParameterSpec> parameters;
  EffectTraits traits = {};  // none unless stated
  // Renders the frames of the result's window (the whole result unless a stream holds it a
  // window at a time), reading the source by the reach.
  RenderFunction render;
  ReachFunction reach = SameFrameReach;
};

inline ParameterValues StartValues(const EffectDescriptor& effect) {
  return StartValues(effect.parameters);
}
