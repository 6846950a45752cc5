// An effect dialog's presets: the window menu's entries and keys that save the controls under a
// name, load a factory or saved preset and return to the start positions, and the last settings
// that a dialog opened from the main menu starts from and keeps when it closes.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "effects/EffectParameters.h"

class CDialog;

// What the presets need of a dialog's controls.
class PresetControls {
 public:
  virtual const EffectDescriptor& Effect() const = 0;
  // The controls' state, in the order of the effect's parameter table.
  virtual ParameterValues ReadControls() const = 0;
  virtual void SetControls(const ParameterValues& values) = 0;

 protected:
  ~PresetControls() = default;
};

inline constexpr int kSysCommandSavePreset = 0x0200;
inline constexpr int kSysCommandLoadPreset = 0x0210;
inline constexpr int kSysCommandResetControls = 0x0220;

class EffectPresets {
  Q_DECLARE_TR_FUNCTIONS(EffectPresets)

 public:
  EffectPresets(CDialog& dialog, PresetControls& controls)
      : m_dialog(dialog), m_controls(controls) {}

  // From now on the dialog starts from the last settings and keeps them.
  void RememberLastSettings() { m_remembers = true; }
  // Adds the window menu's entries and their keys; restores the last settings when it
  // remembers them. Called once the controls stand at their start positions.
  void SetUp();
  // Whether command was one of the presets' entries, which it then carried out.
  bool OnSysCommand(int command);
  // Writes the controls as the last settings when the dialog remembers them.
  void KeepLastSettings();

 private:
  void RestoreLastSettings();
  void SavePreset();
  void LoadPreset();

  CDialog& m_dialog;
  PresetControls& m_controls;
  bool m_remembers = false;
  QString m_lastName;  // the preset last saved or loaded, offered as the next save's name
};
