// The frame of the two echo dialogs: the engine's progress text shown in static 1047.
#pragma once

#include <memory>

#include "dialogs/EffectDlg.h"

class CEchoEffectDlg : public CEffectDlg {
  Q_OBJECT

 public:
  explicit CEchoEffectDlg(const EffectDescriptor& effect);
  ~CEchoEffectDlg() override;

 protected:
  bool OnInitDialog() override;
  ProgressText* Progress() override;

 private:
  std::unique_ptr<ProgressText> m_progress;
};
