// The sound view: a window beside the effect dialog that shows the source and the result
// (facts, waveforms on one time scale that zooms and scrolls, the echo tail, wrapped samples),
// which of them is heard, the result's stereo image and, while it plays, the heard position
// and the levels.
#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "audio/LoadedSource.h"
#include "audio/WrapRecord.h"
#include "soundview/StereoImage.h"
#include "soundview/WaveSummary.h"

class CWaveBuffer;
class CorrelationMeter;
class GoniometerView;
class PeakMeters;
class QLabel;
class QPushButton;
class QScrollBar;
class TimeScale;
class WaveformView;

// Which wave the player sounds: the result, or the source in its place.
enum class HeardWave { kResult, kSource };

// The samples a Build stored wrapped: how many, and where (frames, possibly fewer than
// count when the list is capped).
struct WrapMarks {
  uint64_t count = 0;
  std::vector<uint32_t> frames;
};

// The marks of a render's wrap record: its total, and the first frame of every block of frames
// that holds a wrapped sample (a block is narrower than a column of any long wave's view).
WrapMarks WrapMarksOf(const WrapRecord& record);

// What the view reads of a result besides its samples: the pyramid and the whole stereo image.
// Made from the samples alone, so a worker thread can make it while the result is not yet shown.
struct ResultPicture {
  WaveSummary summary;
  StereoImage wholeImage;

  static ResultPicture Of(const CWaveBuffer& result);
};

class SoundViewWindow : public QWidget {
  Q_OBJECT

 public:
  // The frame being heard, or -1 when nothing plays.
  using HeardFrame = std::function<int64_t()>;
  // The stretch of the result the live goniometer and the meters look at.
  static constexpr int kLiveWindowMs = 50;

  // A window of its own that owner keeps usable while it runs modally.
  explicit SoundViewWindow(QWidget* owner);
  ~SoundViewWindow() override;

  // The waves must outlive the window; call ShowResult again whenever the result changes.
  // loaded names the source, its format where it is not WAV, and what its load read limited.
  void ShowSource(const CWaveBuffer& source, const LoadedSource& loaded);
  void ShowResult(const CWaveBuffer& result, std::optional<WrapMarks> wraps);
  // The same with its picture made already, from the samples result now holds.
  void ShowResult(const CWaveBuffer& result, std::optional<WrapMarks> wraps, ResultPicture picture);
  void SetResultName(const QString& name);
  // Says which wave is heard, the result until told otherwise.
  void ShowHeard(HeardWave heard);
  HeardWave Heard() const { return m_heardWave; }
  QPushButton* HearOtherButton() const { return m_hearOther; }
  QString HeardText() const;
  // Says, above the result, that it was built with other settings than the controls show.
  void ShowStale(bool stale);
  QString StaleText() const;

  // Follows the heard position at the screen's rate until StopFollowing; the cursor then
  // rests where it was.
  void FollowPlayback(HeardFrame heard);
  void StopFollowing();
  bool Following() const { return m_follow.isActive(); }
  // One step of following, as the timer takes it.
  void FollowNow();

  // Opens beside owner the first time, where the user left it later, and not at all once
  // the user has closed it; Reopen opens it regardless. Always all of it on the screen that
  // holds beside.
  void Present(QWidget* beside);
  void Reopen(QWidget* beside);
  // As at the start of a run: the next Present opens beside its owner.
  static void ForgetPlacement();

  // The time scale both rows show, and its scroll bar.
  TimeScale& Scale() const { return *m_scale; }
  QScrollBar* ScrollBar() const { return m_scroll; }

  WaveformView* SourceView() const { return m_sourceView; }
  WaveformView* ResultView() const { return m_resultView; }
  GoniometerView* Goniometer() const { return m_goniometer; }
  CorrelationMeter* Correlation() const { return m_correlation; }
  PeakMeters* Peaks() const { return m_peaks; }
  QString SourceFacts() const;
  QString ResultFacts() const;
  QString WrapText() const;
  // The summaries and the kept pictures.
  size_t MemoryBytes() const;

 signals:
  // The user clicked a row (or a wrap mark) to hear the waves from frame on.
  void SeekRequested(uint32_t frame);
  // The user asked to hear the other wave, the source for the result or back, at the same frame.
  void HearOtherRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowWholeImage();
  void RememberGeometry();
  void UpdateTotal();
  void UpdateScrollBar();
  void PlaceOnScreen(QWidget* beside);
  void ClickedAt(uint32_t frame);
  // Zooms around the cursor where it is in view, else around the middle.
  void ZoomByKey(double factor);

  const CWaveBuffer* m_source = nullptr;
  LoadedSource m_sourceLoad;
  const CWaveBuffer* m_result = nullptr;
  WaveSummary m_sourceSummary;
  ResultPicture m_resultPicture;
  QString m_resultName;
  HeardFrame m_heard;
  HeardWave m_heardWave = HeardWave::kResult;
  TimeScale* m_scale;
  // Frames per step of the scroll bar, whose range is an int.
  uint64_t m_scrollUnit = 1;
  QTimer m_follow;
  // Since the window opened by itself: an activation that soon is the platform's, not the
  // user's, and goes back to the owner.
  QElapsedTimer m_sincePresented;

  QLabel* m_heardLabel;
  QPushButton* m_hearOther;  // usable while the waves play
  QLabel* m_staleLabel;
  QLabel* m_sourceTitle;
  QLabel* m_sourceFacts;
  WaveformView* m_sourceView;
  QLabel* m_resultTitle;
  QLabel* m_resultFacts;
  QLabel* m_wraps;
  WaveformView* m_resultView;
  QScrollBar* m_scroll;
  GoniometerView* m_goniometer;
  CorrelationMeter* m_correlation;
  PeakMeters* m_peaks;
};
