// Building blocks of the dialog templates: one function per kind of control as the templates
// use it, the controls that show an effect's parameter rows, and the effect dialogs' frame.
#pragma once

#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "effects/EffectParameters.h"
#include "platform/DialogTemplate.h"

inline constexpr char kDialogFontName[] = "ＭＳ Ｐゴシック";
inline constexpr int kDialogFontPoints = 9;

inline ControlTemplate PushButton(int id, const char* text, DialogRect rect,
                                  uint32_t style = kTabStop) {
  return {ControlType::PushButton, id, text, rect, style};
}

inline ControlTemplate DefaultPushButton(int id, const char* text, DialogRect rect) {
  return {ControlType::DefaultPushButton, id, text, rect, kTabStop | kGroup};
}

// A left-aligned static text that starts a group.
inline ControlTemplate Label(const char* text, DialogRect rect, uint32_t style = kGroup) {
  return {ControlType::StaticText, kNoControlId, text, rect, style};
}

inline ControlTemplate RightAlignedText(int id, DialogRect rect) {
  return {ControlType::StaticText, id, "", rect, kAlignRight | kGroup};
}

inline ControlTemplate GroupBox(const char* text, DialogRect rect) {
  return {ControlType::GroupBox, kNoControlId, text, rect, kStyleNone};
}

inline ControlTemplate EtchedLine(DialogRect rect) {
  return {ControlType::EtchedLine, kNoControlId, "", rect, kStyleNone};
}

inline ControlTemplate StaticBitmap(int resource, DialogRect rect) {
  return {ControlType::StaticBitmap, kNoControlId, "", rect, kStyleNone, resource};
}

inline ControlTemplate StaticIcon(int resource, DialogRect rect) {
  return {ControlType::StaticIcon, kNoControlId, "", rect, kStyleNone, resource};
}

// The frame buttons of every effect dialog, on the row at y.
inline ControlTemplate MenuButton(int y) {
  return PushButton(kIdCancel, QT_TRANSLATE_NOOP("DialogTemplate", "メニュー(&E)"),
                    {225, y, 50, 14});
}
inline ControlTemplate BuildButton(int y) {
  return PushButton(1014, QT_TRANSLATE_NOOP("DialogTemplate", "構築(&M)"), {5, y, 50, 14});
}
inline ControlTemplate PlayButton(int y) {
  return PushButton(1015, QT_TRANSLATE_NOOP("DialogTemplate", "プレイ(&P)"), {60, y, 50, 14},
                    kTabStop | kDisabled);
}
inline ControlTemplate StopButton(int y) {
  return PushButton(1016, QT_TRANSLATE_NOOP("DialogTemplate", "ストップ(&S)"), {115, y, 50, 14},
                    kTabStop | kDisabled);
}
inline ControlTemplate FileOutputButton(int y) {
  return PushButton(1017, QT_TRANSLATE_NOOP("DialogTemplate", "ファイル出力(&O)"), {170, y, 50, 14},
                    kTabStop | kDisabled);
}

// Menu, Build, Play, Stop and File output, in that order.
inline std::vector<ControlTemplate> FrameButtons(int y) {
  return {MenuButton(y), BuildButton(y), PlayButton(y), StopButton(y), FileOutputButton(y)};
}

// The controls that show an effect's parameter rows, each named by its row's command-line
// name and given its control ID.
class RowControls {
 public:
  explicit RowControls(const EffectDescriptor& effect) : m_effect(effect) {}

  ControlTemplate Slider(const char* row, int id, DialogRect rect) const {
    return Showing(row, 0, {ControlType::Slider, id, "", rect, kTabStop});
  }

  // The radio pair's button for side.
  ControlTemplate RadioButton(const char* row, Side side, int id, const char* text,
                              DialogRect rect) const {
    return Showing(row, side == Side::Left ? 0 : 1,
                   {ControlType::AutoRadioButton, id, text, rect, kStyleNone});
  }

  // The hidden frame whose place the chart takes.
  ControlTemplate ChartFrame(const char* row, int id, DialogRect rect) const {
    return Showing(row, 0, {ControlType::BlackFrame, id, "", rect, kHidden});
  }

  // The input-level caption, its slider and its three scale marks.
  std::vector<ControlTemplate> InputLevel() const {
    return {Label(QT_TRANSLATE_NOOP("DialogTemplate",
                                    "入力レベル (音が歪む場合は、入力レベルを下げてください)"),
                  {10, 10, 173, 8}),
            Slider("input-level", 1049, {5, 20, 270, 20}),
            Label(QT_TRANSLATE_NOOP("DialogTemplate", "０"), {10, 40, 8, 8}),
            Label(QT_TRANSLATE_NOOP("DialogTemplate", "１００％"), {130, 40, 22, 8}),
            Label(QT_TRANSLATE_NOOP("DialogTemplate", "２００％"), {255, 40, 22, 8})};
  }

 private:
  // A template naming a row its effect lacks is a programming error.
  ControlTemplate Showing(const char* row, int choice, ControlTemplate control) const {
    for (const ParameterSpec& parameter : m_effect.parameters) {
      if (std::strcmp(parameter.cliName, row) == 0) {
        // The row's own name lasts; the caller's may be a temporary.
        control.row = parameter.cliName;
        control.choice = choice;
        return control;
      }
    }
    std::abort();
  }

  const EffectDescriptor& m_effect;
};

// An effect dialog's template: 283 dialog units wide, the dialogs' font, the effect's name as
// its caption.
inline DialogTemplate EffectTemplate(const EffectDescriptor& effect, int id, int height,
                                     std::vector<ControlTemplate> controls) {
  return {id,
          effect.name.japanese,
          283,
          height,
          kDialogFontName,
          kDialogFontPoints,
          std::move(controls)};
}

// parts one after the other.
inline std::vector<ControlTemplate> Concat(
    std::initializer_list<std::vector<ControlTemplate>> parts) {
  std::vector<ControlTemplate> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
