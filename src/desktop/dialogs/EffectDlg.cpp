// The effect dialog frame.
#include "dialogs/EffectDlg.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <utility>

#include "audio/ResultPreparation.h"
#include "audio/WaveFile.h"
#include "dialogs/BackgroundRender.h"
#include "dialogs/GlobalWaves.h"
#include "dialogs/LivePreview.h"
#include "dialogs/RenderCommandLine.h"
#include "dialogs/SliderValues.h"
#include "dialogs/WaveFileDialogs.h"
#include "effects/RenderStep.h"
#include "formats/SoundFileLoad.h"
#include "messages/ResultMessages.h"
#include "platform/MessageBox.h"
#include "platform/WaitCursor.h"
#include "soundview/SoundViewWindow.h"
#include "templates/EffectDialogTable.h"

namespace {

bool SameSettings(const ParameterValues& a, const ParameterValues& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](const ParameterValue& x, const ParameterValue& y) {
                      return x.position == y.position && x.points == y.points;
                    });
}

}  // namespace

CEffectDlg::CEffectDlg(const EffectDescriptor& effect)
    : CDialog(DialogFactsOf(effect).dialogTemplate()), m_effect(effect) {}

// The device reports to this dialog's listener: it must not outlive the dialog, however the
// dialog goes.
CEffectDlg::~CEffectDlg() { g_resultPlayer.Stop(); }

bool CEffectDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  SetUpSoundViewEntry();
  for (const ParameterSpec& parameter : m_effect.parameters) {
    switch (parameter.kind) {
      case ControlKind::Slider:
        SetUpSlider(parameter);
        break;
      case ControlKind::RadioPair:
        RowItem<QRadioButton>(parameter.cliName)->setChecked(true);
        break;
      case ControlKind::Chart:
        InitChart(parameter);
        break;
    }
  }
  m_presets.SetUp();
  SetUpLivePreview();
  // Enter or Space right after opening builds; on the first tab stop, Menu, they would leave.
  GetDlgItem(kBuildButton)->setFocus();
  return false;
}

// The window menu's entry and its shortcut open the sound view at any time.
void CEffectDlg::SetUpSoundViewEntry() {
  const QKeySequence shortcut(Qt::CTRL | Qt::Key_D);
  GetSystemMenu().AppendSeparator();
  GetSystemMenu().AppendItem(kSysCommandSoundView,
                             tr("サウンドビュー(&V)") + '\t' + shortcut.toString());
  new QShortcut(shortcut, this, [this] { OnSysCommand(kSysCommandSoundView); });
  const QKeySequence copy(Qt::CTRL | Qt::SHIFT | Qt::Key_C);
  GetSystemMenu().AppendItem(kSysCommandCopyCommandLine,
                             tr("コマンドラインをコピー(&L)") + '\t' + copy.toString());
  new QShortcut(copy, this, [this] { OnSysCommand(kSysCommandCopyCommandLine); });
}

QString CEffectDlg::CommandLine() const {
  const std::string& input = g_loadedSource.path;
  const std::string output =
      m_savedPath.empty() ? DefaultRenderOutput(m_effect, input) : m_savedPath;
  return RenderCommandLine(m_effect, m_resultValues ? *m_resultValues : ReadControls(), input,
                           output);
}

// Every control tells of its changes; a chart's dialog tells of the pen's.
void CEffectDlg::SetUpLivePreview() {
  m_title = windowTitle();
  m_live = std::make_unique<LivePreview>(m_effect, [this](LivePreview::Completed& completed) {
    g_resultPlayer.ExchangeContent(g_resultWave, completed.built, std::move(completed.heard));
    g_resultWraps = std::move(completed.builtWraps);
    m_resultValues = std::move(completed.values);
    m_resultUnsaved = true;
    SoundViewNow().ShowResult(g_resultWave, WrapMarksOf(g_resultWraps),
                              std::move(*completed.picture));
    ShowResultState();
  });
  for (const ParameterSpec& parameter : m_effect.parameters) {
    if (parameter.kind == ControlKind::Slider) {
      connect(RowItem<QSlider>(parameter.cliName), &QSlider::valueChanged, this,
              [this] { ControlsChanged(); });
    } else if (parameter.kind == ControlKind::RadioPair) {
      connect(RowItem<QRadioButton>(parameter.cliName), &QRadioButton::toggled, this,
              [this] { ControlsChanged(); });
    }
  }
  const QKeySequence shortcut(Qt::CTRL | Qt::Key_B);
  GetSystemMenu().AppendItem(kSysCommandHearOriginal,
                             tr("原音と結果を切り替え(&G)") + '\t' + shortcut.toString());
  new QShortcut(shortcut, this, [this] { OnSysCommand(kSysCommandHearOriginal); });
}

void CEffectDlg::ControlsChanged() {
  if (m_live == nullptr) return;
  if (IsPlaying()) {
    const ParameterValues values = ReadControls();
    if (!m_heardValues || !SameSettings(values, *m_heardValues)) {
      m_heardValues = values;
      m_live->Render(values);
    }
  }
  ShowResultState();
}

bool CEffectDlg::LiveRenderUnderWay() const { return m_live->IsRendering(); }

bool CEffectDlg::ResultIsStale() const {
  return m_resultValues && !LiveRenderUnderWay() && !SameSettings(ReadControls(), *m_resultValues);
}

bool CEffectDlg::HearsOriginal() const { return m_live->HearsOriginal(); }

// Only a playing result has a frame to hear the source from.
void CEffectDlg::ToggleOriginal() {
  if (!IsPlaying()) {
    QApplication::beep();
    return;
  }
  m_live->HearOriginal(!m_live->HearsOriginal());
  ShowResultState();
}

void CEffectDlg::ShowResultState() {
  QString title = m_title;
  if (ResultIsStale()) title += tr(" — 結果は以前の設定のものです。構築で更新してください");
  if (HearsOriginal()) title += tr(" — 原音を再生中");
  setWindowTitle(title);
  if (m_soundView != nullptr) {
    m_soundView->ShowStale(ResultIsStale());
    m_soundView->ShowHeard(HearsOriginal() ? HeardWave::kSource : HeardWave::kResult);
  }
}

// Made when first wanted: a window made with the dialog would unsettle which window the
// platform activates as dialogs open and close in quick succession.
SoundViewWindow& CEffectDlg::SoundViewNow() {
  if (m_soundView == nullptr) {
    m_soundView = new SoundViewWindow(this);
    m_soundView->ShowSource(g_sourceWave, g_loadedSource);
    if (g_resultWave.ByteLength() > 0 && m_built)
      m_soundView->ShowResult(g_resultWave, WrapMarksOf(g_resultWraps));
    m_soundView->ShowStale(ResultIsStale());
    connect(m_soundView, &SoundViewWindow::HearOtherRequested, this, [this] { ToggleOriginal(); });
    // A click in the view while the result plays goes on from there.
    connect(m_soundView, &SoundViewWindow::SeekRequested, this, [this](uint32_t frame) {
      if (!IsPlaying()) return;
      MessageBoxReporter reporter;
      if (!g_resultPlayer.PlayFrom(g_resultWave, frame, m_playbackListener, reporter)) OnStop();
    });
  }
  return *m_soundView;
}

void CEffectDlg::OnSysCommand(int command) {
  if (command == kSysCommandSoundView) {
    SoundViewNow().Reopen(this);
    return;
  }
  if (command == kSysCommandCopyCommandLine) {
    QGuiApplication::clipboard()->setText(CommandLine());
    return;
  }
  if (m_presets.OnSysCommand(command)) return;
  if (command == kSysCommandHearOriginal) {
    ToggleOriginal();
    return;
  }
  CDialog::OnSysCommand(command);
}

void CEffectDlg::SetUpSlider(const ParameterSpec& slider) {
  auto* control = RowItem<QSlider>(slider.cliName);
  control->setRange(slider.minimum, slider.maximum);
  control->setPageStep(slider.pageSize);
  control->setTickInterval(slider.tickInterval);
  control->setValue(slider.start);
  ShowSliderValues(control, slider);
}

ParameterValues CEffectDlg::ReadControls() const {
  ParameterValues values;
  for (const ParameterSpec& parameter : m_effect.parameters) {
    ParameterValue value;
    switch (parameter.kind) {
      case ControlKind::Slider:
        value.position = RowItem<QSlider>(parameter.cliName)->value();
        break;
      case ControlKind::RadioPair:
        value.position = RowItem<QRadioButton>(parameter.cliName)->isChecked() ? 0 : 1;
        break;
      case ControlKind::Chart:
        value.points = ChartPoints(parameter);
        break;
    }
    values.push_back(std::move(value));
  }
  return values;
}

void CEffectDlg::SetControls(const ParameterValues& values) {
  for (size_t row = 0; row < m_effect.parameters.size() && row < values.size(); ++row) {
    const ParameterSpec& parameter = m_effect.parameters[row];
    switch (parameter.kind) {
      case ControlKind::Slider:
        RowItem<QSlider>(parameter.cliName)->setValue(values[row].position);
        break;
      case ControlKind::RadioPair:
        RowItem<QRadioButton>(parameter.cliName, values[row].position == 0 ? 0 : 1)
            ->setChecked(true);
        break;
      case ControlKind::Chart:
        SetChartPoints(parameter, values[row].points);
        break;
    }
  }
}

void CEffectDlg::InitChart(const ParameterSpec&) {}

void CEffectDlg::SetChartPoints(const ParameterSpec&, const std::vector<int32_t>&) {}

std::vector<int32_t> CEffectDlg::ChartPoints(const ParameterSpec&) const { return {}; }

ProgressText* CEffectDlg::Progress() { return nullptr; }

void CEffectDlg::OnCommand(int id) {
  switch (id) {
    case kBuildButton:
      OnBuild();
      break;
    case kFileOutputButton:
      OnFileOutput();
      break;
    case kPlayButton:
      OnPlay();
      break;
    case kStopButton:
      OnStop();
      break;
    default:
      CDialog::OnCommand(id);
  }
}

// Enter ends an idle dialog as the framework's default OK does.
void CEffectDlg::OnOK() {
  if (MayLeave()) CDialog::OnOK();
}

void CEffectDlg::OnCancel() {
  if (MayLeave()) CDialog::OnCancel();
}

// Never while the device still reads the result, nor during a Build (a playback that ends
// meanwhile enables Menu again); a result not yet saved is saved or discarded as the user
// answers, and leaving is called off when the user cancels either question.
bool CEffectDlg::MayLeave() {
  if (IsPlaying() || m_building) {
    QApplication::beep();
    return false;
  }
  if (!m_resultUnsaved) return true;
  switch (AskToSave(tr("構築した結果はまだ保存されていません。保存しますか？"))) {
    case SaveAnswer::Save:
      OnFileOutput();
      return !m_resultUnsaved;
    case SaveAnswer::Discard:
      return true;
    case SaveAnswer::Cancel:
      return false;
  }
  return false;
}

bool CEffectDlg::IsPlaying() const { return GetDlgItem(kStopButton)->isEnabled(); }

void CEffectDlg::Enable(int id, bool enabled) { GetDlgItem(id)->setEnabled(enabled); }

void CEffectDlg::OnBuild() {
  CWaitCursor waitCursor;
  m_live->Cancel();
  const ParameterValues values = ReadControls();
  // Holds the result that played on until the view has let go of it too.
  CWaveBuffer replaced;
  std::optional<ResultPicture> picture;
  const bool rendered = IsPlaying() ? RenderBesidePlayback(replaced, picture) : RenderStep();
  // Even a declined render may have changed the result. The view opens beside the dialog
  // with the first result it can show, so that a new user sees it without looking for it.
  m_built = true;
  SoundViewWindow& view = SoundViewNow();
  view.ShowResult(g_resultWave, WrapMarksOf(g_resultWraps),
                  picture ? std::move(*picture) : ResultPicture::Of(g_resultWave));
  if (!view.isVisible()) view.Present(this);
  if (rendered) {
    m_resultUnsaved = true;
    m_resultValues = values;
    m_heardValues = values;
  }
  ShowResultState();
  if (rendered && !IsPlaying()) {
    Enable(kPlayButton, true);
    Enable(kFileOutputButton, true);
  }
}

bool CEffectDlg::RenderStep() {
  MessageBoxReporter reporter;
  RenderContext context{reporter, Progress()};
  return RunRenderStep(m_effect, g_sourceWave, g_resultWave, g_resultWraps, ReadControls(),
                       context);
}

// The device reads the playing result until it is switched, so the new one is rendered into
// a wave of its own, prepared as the main menu prepares a result, on a worker thread while
// this one keeps feeding the sink. A render that fails leaves the playing result as it was.
// The view's picture of a long result takes about as long as the sink's buffer lasts, so the
// worker makes it too.
bool CEffectDlg::RenderBesidePlayback(CWaveBuffer& built, std::optional<ResultPicture>& picture) {
  const ParameterValues values = ReadControls();
  MessageBoxReporter reporter;
  WrapRecord builtWraps;
  PlayedSound heard;
  m_building = true;
  const bool rendered = RenderInBackground(
      [&](RenderContext& context) {
        if (!PrepareResult(g_sourceWave, built, context.reporter) ||
            !RunRenderStep(m_effect, g_sourceWave, built, builtWraps, values, context)) {
          return false;
        }
        if (!heard.Prepare(built)) {
          context.reporter.Report(ResultOutOfMemoryText());
          return false;
        }
        picture = ResultPicture::Of(built);
        return true;
      },
      Progress(), reporter);
  m_building = false;
  if (rendered) {
    g_resultPlayer.ExchangeContent(g_resultWave, built, std::move(heard));
    g_resultWraps = std::move(builtWraps);
  }
  return rendered;
}

void CEffectDlg::OnPlay() {
  MessageBoxReporter reporter;
  if (!g_resultPlayer.Play(g_resultWave, m_playbackListener, reporter)) return;
  Enable(kStopButton, true);
  Enable(kPlayButton, false);
  Enable(kFileOutputButton, false);
  Enable(kMenuButton, false);
  SoundViewNow().FollowPlayback([] { return g_resultPlayer.HeardFrame(); });
}

void CEffectDlg::OnStop() {
  m_live->Cancel();
  m_heardValues = m_resultValues;
  g_resultPlayer.Stop();
  if (m_soundView != nullptr) m_soundView->StopFollowing();
  Enable(kStopButton, false);
  Enable(kPlayButton, true);
  Enable(kFileOutputButton, true);
  Enable(kMenuButton, true);
  ShowResultState();
}

void CEffectDlg::OnPlaybackDone(uint64_t playback) {
  const uint64_t current = g_resultPlayer.CurrentPlayback();
  // The late notice of a playback stopped before the one now sounding.
  if (current != 0 && playback != current) return;
  OnStop();
}

void CEffectDlg::OnFileOutput() {
  const std::optional<std::string> path = AskWaveFileToSave(QString::fromUtf8(m_effect.cliName));
  if (!path) return;
  MessageBoxReporter reporter;
  if (SaveSoundFile(g_resultWave, *path, reporter)) {
    m_resultUnsaved = false;
    m_savedPath = *path;
    SoundViewNow().SetResultName(QFileInfo(QString::fromStdString(*path)).fileName());
  }
}

// However the dialog ends, its controls are what the next one of its effect starts from.
void CEffectDlg::done(int result) {
  m_presets.KeepLastSettings();
  CDialog::done(result);
}

bool CEffectDlg::event(QEvent* event) {
  if (event->type() == PlaybackDoneEvent::Kind()) {
    OnPlaybackDone(static_cast<PlaybackDoneEvent*>(event)->Playback());
    return true;
  }
  return CDialog::event(event);
}
