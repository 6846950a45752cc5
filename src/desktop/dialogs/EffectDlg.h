// CEffectDlg: the frame every effect dialog shares: Build, Play, Stop, File output and Menu
// with their enabling, the save dialog, the end of playback, the question before an unsaved
// result is left, and the controls set up from and read into the effect's parameter table.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/EffectPresets.h"
#include "effects/EffectParameters.h"
#include "platform/Dialog.h"
#include "platform/PlaybackEvents.h"

class CWaveBuffer;
class LivePreview;
class ProgressText;
class SoundViewWindow;
struct ResultPicture;

inline constexpr int kBuildButton = 1014;
inline constexpr int kPlayButton = 1015;
inline constexpr int kStopButton = 1016;
inline constexpr int kFileOutputButton = 1017;
inline constexpr int kMenuButton = kIdCancel;

// The effect dialogs' own entries of the window menu.
inline constexpr int kSysCommandSoundView = 0x0100;
inline constexpr int kSysCommandCopyCommandLine = 0x0110;
inline constexpr int kSysCommandHearOriginal = 0x0120;

class CEffectDlg : public CDialog, public PresetControls {
  Q_OBJECT

 public:
  explicit CEffectDlg(const EffectDescriptor& effect);
  ~CEffectDlg() override;

  const EffectDescriptor& Effect() const override { return m_effect; }
  // The sound view, made if it was not yet.
  SoundViewWindow& SoundViewNow();
  ParameterValues ReadControls() const override;
  void SetControls(const ParameterValues& values) override;
  // The dialog opens at the settings its effect was last left with, and keeps them as it ends.
  void RememberLastSettings() { m_presets.RememberLastSettings(); }
  // The settings of the result Save output writes (the controls' before any Build) as an
  // orbelle-render command line, from the source to the file last saved.
  QString CommandLine() const;
  // Whether the result was built with other settings than the controls show, with no render
  // of theirs under way.
  bool ResultIsStale() const;
  // Whether a render of the controls moved while playing is in flight or waiting.
  bool LiveRenderUnderWay() const;
  // Whether the source is heard in the result's place.
  bool HearsOriginal() const;

 protected:
  bool OnInitDialog() override;
  void OnCommand(int id) override;
  void OnOK() override;
  void OnCancel() override;
  void OnSysCommand(int command) override;
  bool event(QEvent* event) override;
  void done(int result) override;

  // A chart belongs to the dialog that draws it.
  virtual void InitChart(const ParameterSpec& chart);
  virtual std::vector<int32_t> ChartPoints(const ParameterSpec& chart) const;
  virtual void SetChartPoints(const ParameterSpec& chart, const std::vector<int32_t>& points);
  // Where the render step shows its progress, if anywhere.
  virtual ProgressText* Progress();
  // After every change of a control: heard at once while playing, shown as stale otherwise.
  void ControlsChanged();

 private:
  void OnBuild();
  void OnPlay();
  void OnStop();
  void OnFileOutput();
  void OnPlaybackDone(uint64_t playback);
  // Renders g_resultWave from g_sourceWave and the controls; false when the effect declined.
  bool RenderStep();
  // Renders into built while the result plays on, then makes built's samples the result,
  // heard from the position reached; built keeps the old ones. False when the effect declined
  // or the memory ran out: the result is then as it was.
  bool RenderBesidePlayback(CWaveBuffer& built, std::optional<ResultPicture>& picture);
  bool IsPlaying() const;
  // Whether the dialog may end now; asks first when the result has not been saved.
  bool MayLeave();
  void SetUpSlider(const ParameterSpec& slider);
  void SetUpSoundViewEntry();
  void SetUpLivePreview();
  void ToggleOriginal();
  // Says in the titles whether the result is stale and whether the source is heard.
  void ShowResultState();
  void Enable(int id, bool enabled);

  const EffectDescriptor& m_effect;
  PostingPlaybackListener m_playbackListener{this};
  EffectPresets m_presets{*this, *this};
  SoundViewWindow* m_soundView = nullptr;
  bool m_built = false;
  bool m_building = false;
  // Set by a Build that rendered, cleared by a save that succeeded.
  bool m_resultUnsaved = false;
  std::string m_savedPath;
  // The settings the result was built with, since the first Build.
  std::optional<ParameterValues> m_resultValues;
  // The settings last asked to be heard while playing.
  std::optional<ParameterValues> m_heardValues;
  std::unique_ptr<LivePreview> m_live;
  QString m_title;
};
