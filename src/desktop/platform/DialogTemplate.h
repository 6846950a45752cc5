// Dialog templates as data: the controls of a dialog with their IDs, texts and rectangles in
// dialog units, read by CDialog when it builds its window.
#pragma once

#include <cstdint>
#include <vector>

// The translation context of every caption and control text of the templates: their texts are
// the Japanese source texts, translated when a dialog is built.
inline constexpr char kTemplateTextContext[] = "DialogTemplate";

inline constexpr int kNoControlId = -1;
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

enum class ControlType {
  PushButton,
  DefaultPushButton,
  AutoRadioButton,
  Slider,  // horizontal track bar with automatic ticks
  StaticText,
  GroupBox,
  EtchedLine,    // horizontal etched separator
  StaticBitmap,  // resource is the bitmap's number
  StaticIcon,    // resource is the icon's number
  BlackFrame,    // a black rectangle, usually hidden and used only for its position
};

// Style bits that matter on this platform.
enum ControlStyle : uint32_t {
  kStyleNone = 0,
  kTabStop = 1u << 0,
  kGroup = 1u << 1,
  kDisabled = 1u << 2,
  kHidden = 1u << 3,
  kAlignRight = 1u << 4,
  kAlignCenter = 1u << 5,
  kSunken = 1u << 6,
};

// x, y, width, height in dialog units.
struct DialogRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct ControlTemplate {
  ControlType type;
  int id = kNoControlId;
  const char* text = "";  // UTF-8, the source text
  DialogRect rect;
  uint32_t style = kStyleNone;
  int resource = 0;
  // The setting the control shows (an effect's parameter row, by its command-line name), by
  // which the code that sets it up and reads it finds it; for a radio button, which of the
  // row's choices it is (0 the first).
  const char* row = nullptr;
  int choice = 0;
};

struct DialogTemplate {
  int id;
  const char* caption;  // UTF-8, the source text
  int width;            // dialog units
  int height;
  const char* fontName;
  int fontPointSize;
  std::vector<ControlTemplate> controls;  // in tab order
  bool appWindow = false;                 // shown on the task bar on its own
};
