// Laying out the sound view, feeding it the waves, its time scale and keys, placing it on the
// screen, and following playback.
#include "soundview/SoundViewWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/WaveBuffer.h"
#include "soundview/CorrelationMeter.h"
#include "soundview/GoniometerView.h"
#include "soundview/PeakMeters.h"
#include "soundview/TimeScale.h"
#include "soundview/WaveFacts.h"
#include "soundview/WaveformView.h"
#include "soundview/WindowPlacement.h"

namespace {

// Where the user left the window, for the next effect dialog of this run; nothing is saved
// between runs.
struct Placement {
  // Empty until a visible window has moved, resized or closed. While it is empty, PlaceOnScreen
  // puts a window beside its owner.
  std::optional<QRect> geometry;
  bool closedByUser = false;
};

// One placement for the whole process, made at the first call, so a window opened later finds what
// an earlier one left behind.
Placement& Remembered() {
  static Placement placement;
  return placement;
}

constexpr int kGapBesideOwner = 12;
// Some platforms activate every window they show, whatever it asks.
constexpr qint64 kOwnActivationMs = 500;
// A zoom key's step, and an arrow key's share of the row.
constexpr double kZoomPerKey = 0.5;
constexpr int64_t kArrowShare = 10;

SampleFrames FramesOf(const CWaveBuffer& wave) { return SampleFrames::Of(wave); }

QLabel* Title(QWidget* parent) {
  auto* label = new QLabel(parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QString NameOf(const std::string& path) {
  return QFileInfo(QString::fromStdString(path)).fileName();
}

}  // namespace

// The marks come out in rising order, one for each block with a count above zero, while the total
// counts samples. If only the third block holds any, the single mark is 2 * kBlockFrames.
WrapMarks WrapMarksOf(const WrapRecord& record) {
  WrapMarks marks{record.Total(), {}};
  const std::vector<uint32_t>& blocks = record.Blocks();
  for (size_t block = 0; block < blocks.size(); ++block) {
    if (blocks[block] > 0)
      marks.frames.push_back(static_cast<uint32_t>(block) * WrapRecord::kBlockFrames);
  }
  return marks;
}

// The child widgets and the time scale have this window as parent, so Qt deletes them with it. The
// two waves are only pointed to.
SoundViewWindow::SoundViewWindow(QWidget* owner)
    : QWidget(owner, Qt::Tool), m_scale(new TimeScale(this)) {
  setObjectName("soundView");
  setWindowTitle(tr("サウンドビュー"));
  // Keeps the keyboard focus in the effect dialog when the window opens by itself.
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_heardLabel = new QLabel(this);
  m_heardLabel->setObjectName("heard");
  m_hearOther = new QPushButton(this);
  m_hearOther->setObjectName("hearOther");
  m_hearOther->setEnabled(false);
  connect(m_hearOther, &QPushButton::clicked, this, &SoundViewWindow::HearOtherRequested);
  m_sourceTitle = Title(this);
  m_sourceFacts = new QLabel(this);
  m_sourceView = new WaveformView(this);
  m_sourceView->setObjectName("sourceWave");
  m_resultTitle = Title(this);
  m_staleLabel = new QLabel(tr("結果は以前の設定のものです。構築で更新してください"), this);
  m_staleLabel->setObjectName("stale");
  m_staleLabel->setWordWrap(true);
  m_staleLabel->hide();
  m_resultFacts = new QLabel(this);
  m_wraps = new QLabel(this);
  m_resultView = new WaveformView(this);
  m_resultView->setObjectName("resultWave");
  m_scroll = new QScrollBar(Qt::Horizontal, this);
  m_scroll->setObjectName("timeScroll");
  for (WaveformView* view : {m_sourceView, m_resultView}) {
    // Both rows share one scale, so a zoom or scroll in either moves both and a frame stays in the
    // same column of each.
    view->SetTimeScale(m_scale);
    connect(view, &WaveformView::FrameClicked, this, &SoundViewWindow::ClickedAt);
  }
  connect(m_scale, &TimeScale::Changed, this, &SoundViewWindow::UpdateScrollBar);
  // The scroll bar counts in units of m_scrollUnit frames, so its value is multiplied back into
  // frames here. UpdateScrollBar does the division and blocks this signal meanwhile.
  connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
    m_scale->ScrollTo(static_cast<int64_t>(static_cast<uint64_t>(value) * m_scrollUnit));
  });
  m_goniometer = new GoniometerView(this);
  m_goniometer->setObjectName("goniometer");
  m_correlation = new CorrelationMeter(this);
  m_correlation->setObjectName("correlation");
  m_peaks = new PeakMeters(this);
  m_peaks->setObjectName("peaks");
  auto* imageTitle = Title(this);
  imageTitle->setText(tr("結果のステレオ像"));

  auto* waves = new QVBoxLayout;
  auto* heardRow = new QHBoxLayout;
  heardRow->addWidget(m_heardLabel, 1);
  heardRow->addWidget(m_hearOther);
  waves->addLayout(heardRow);
  waves->addWidget(m_sourceTitle);
  waves->addWidget(m_sourceFacts);
  waves->addWidget(m_sourceView, 1);
  waves->addSpacing(6);
  waves->addWidget(m_resultTitle);
  waves->addWidget(m_staleLabel);
  waves->addWidget(m_resultFacts);
  waves->addWidget(m_wraps);
  waves->addWidget(m_resultView, 1);
  waves->addWidget(m_scroll);
  auto* image = new QVBoxLayout;
  image->addWidget(imageTitle);
  image->addWidget(m_goniometer);
  image->addWidget(m_correlation);
  image->addWidget(m_peaks);
  image->addStretch();
  auto* layout = new QGridLayout(this);
  layout->addLayout(waves, 0, 0);
  layout->addLayout(image, 0, 1);
  layout->setColumnStretch(0, 1);

  m_sourceTitle->setText(tr("元の音"));
  m_resultTitle->setText(tr("結果 (まだ構築していません)"));
  m_wraps->hide();
  ShowHeard(HeardWave::kResult);
  // Sets the bar's range and enabled state for the still empty scale, before a first Changed
  // arrives.
  UpdateScrollBar();
  const QScreen* screen = owner != nullptr ? owner->screen() : nullptr;
  const double rate = screen != nullptr && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
  m_follow.setTimerType(Qt::PreciseTimer);
  // Milliseconds per screen refresh: 60 Hz gives 17, 144 Hz gives 7. The lower bound of 1 matters
  // because a zero interval would fire whenever the event loop is idle.
  m_follow.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
  connect(&m_follow, &QTimer::timeout, this, &SoundViewWindow::FollowNow);
  resize(780, 420);
}

SoundViewWindow::~SoundViewWindow() = default;

// Keeps a pointer to source, not a copy. Call it before ShowResult: the start of the echo tail is
// worked out there from the source known at that time, and is not worked out again here.
void SoundViewWindow::ShowSource(const CWaveBuffer& source, const LoadedSource& loaded) {
  m_source = &source;
  m_sourceLoad = loaded;
  // The view is handed a pointer to this member, so the summary is built before SetWave passes it
  // on.
  m_sourceSummary.Build(FramesOf(source));
  m_sourceView->SetWave(FramesOf(source), &m_sourceSummary, source.SampleRate());
  m_sourceTitle->setText(tr("元の音: %1").arg(NameOf(loaded.path)));
  m_sourceFacts->setText(SourceFacts());
  UpdateTotal();
}

// The scale spans the longer of the two waves, so that an echo tail or a longer source fits on it.
void SoundViewWindow::UpdateTotal() {
  const uint64_t source = m_source != nullptr ? m_source->FrameCount() : 0;
  const uint64_t result = m_result != nullptr ? FramesOf(*m_result).frames : 0;
  const uint64_t total = std::max(source, result);
  if (total != m_scale->Total()) {
    // Keeps the bar's range below 2^30, well inside an int: a total under 2^30 gives 1 frame per
    // step, a total of 2^32 gives 4 + 1 = 5. It is set before SetTotal, because a Changed raised
    // there runs UpdateScrollBar, which divides by it.
    m_scrollUnit = total / (uint64_t{1} << 30) + 1;
    m_scale->SetTotal(total);
  }
}

void SoundViewWindow::UpdateScrollBar() {
  // Without the blocker, setRange and setValue would send the rounded-down position back to the
  // scale. At 5 frames per step, a first frame of 13 would become 10.
  const QSignalBlocker blocker(m_scroll);
  // Both are unsigned, so this relies on Shown never exceeding Total.
  const uint64_t hidden = m_scale->Total() - m_scale->Shown();
  m_scroll->setRange(0, static_cast<int>(hidden / m_scrollUnit));
  m_scroll->setPageStep(static_cast<int>(std::max<uint64_t>(1, m_scale->Shown() / m_scrollUnit)));
  m_scroll->setSingleStep(std::max(1, m_scroll->pageStep() / static_cast<int>(kArrowShare)));
  m_scroll->setValue(static_cast<int>(m_scale->First() / m_scrollUnit));
  m_scroll->setEnabled(hidden > 0);
}

void SoundViewWindow::ClickedAt(uint32_t frame) {
  // While following, FollowNow moves the cursors to the heard frame, so a click only asks for the
  // seek.
  if (!Following()) {
    m_resultView->SetCursor(m_result != nullptr ? std::optional(frame) : std::nullopt);
    // The scale can reach past the end of a shorter source, and a click out there leaves the
    // source row without a cursor. The end position itself still counts as inside.
    m_sourceView->SetCursor(m_source != nullptr && frame <= m_source->FrameCount()
                                ? std::optional(frame)
                                : std::nullopt);
  }
  emit SeekRequested(frame);
}

void SoundViewWindow::ShowHeard(HeardWave heard) {
  m_heardWave = heard;
  m_heardLabel->setText(HeardText());
  m_hearOther->setText(heard == HeardWave::kSource ? tr("結果を聴く") : tr("原音を聴く"));
  const bool source = heard == HeardWave::kSource;
  for (QLabel* title : {m_sourceTitle, m_resultTitle}) {
    const bool heardHere = (title == m_sourceTitle) == source;
    // Starts from the window's palette each time, so the title that is no longer heard loses its
    // highlight.
    QPalette palette = this->palette();
    if (heardHere) palette.setColor(QPalette::WindowText, palette.color(QPalette::Highlight));
    title->setPalette(palette);
  }
}

void SoundViewWindow::ShowStale(bool stale) { m_staleLabel->setVisible(stale); }

QString SoundViewWindow::StaleText() const {
  // isVisibleTo asks whether the label would show if the window did, so the answer also holds
  // while the window is hidden.
  return m_staleLabel->isVisibleTo(this) ? m_staleLabel->text() : QString();
}

QString SoundViewWindow::HeardText() const {
  return m_heardWave == HeardWave::kSource ? tr("聴いている音: 元の音") : tr("聴いている音: 結果");
}

void SoundViewWindow::ZoomByKey(double factor) {
  const std::optional<uint32_t> cursor = m_resultView->Cursor();
  const uint64_t first = m_scale->First();
  const uint64_t shown = m_scale->Shown();
  // Passing this test means shown is above zero, so the division below has a valid divisor.
  if (cursor && *cursor >= first && *cursor < first + shown) {
    // Hands over the cursor with its share of the row, so that it can keep its place on screen.
    // With first 1000, shown 400 and the cursor at 1100, the share is 0.25.
    m_scale->ZoomAround(factor, *cursor,
                        static_cast<double>(*cursor - first) / static_cast<double>(shown));
  } else {
    m_scale->Zoom(factor, 0.5);
  }
}

void SoundViewWindow::keyPressEvent(QKeyEvent* event) {
  const auto shown = static_cast<int64_t>(m_scale->Shown());
  switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
      ZoomByKey(kZoomPerKey);
      break;
    case Qt::Key_Minus:
      // The inverse of the plus key's factor, 2 against 0.5, so one press of each cancels out.
      ZoomByKey(1 / kZoomPerKey);
      break;
    case Qt::Key_0:
      m_scale->Fit();
      break;
    case Qt::Key_Left:
      // A tenth of the row, but at least one frame: with 5 frames shown the division gives 0, and
      // the key would do nothing.
      m_scale->ScrollBy(-std::max<int64_t>(1, shown / kArrowShare));
      break;
    case Qt::Key_Right:
      m_scale->ScrollBy(std::max<int64_t>(1, shown / kArrowShare));
      break;
    case Qt::Key_PageUp:
      m_scale->ScrollBy(-shown);
      break;
    case Qt::Key_PageDown:
      m_scale->ScrollBy(shown);
      break;
    case Qt::Key_Home:
      m_scale->ScrollTo(0);
      break;
    case Qt::Key_End:
      // Asks for the total as first frame and, like the paging keys, leaves it to the time scale
      // to hold the row within the wave.
      m_scale->ScrollTo(static_cast<int64_t>(m_scale->Total()));
      break;
    default:
      // Keys not used here go to the base class, which ignores them so that they can travel on to
      // the parent. The return skips the accept below.
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}

ResultPicture ResultPicture::Of(const CWaveBuffer& result) {
  const SampleFrames frames = FramesOf(result);
  ResultPicture picture;
  picture.summary.Build(frames);
  picture.wholeImage = StereoImage::Of(frames);
  return picture;
}

// Builds the picture on the calling thread, which takes a pass over the whole wave. A caller with
// a long result can make it on a worker and use the other overload.
void SoundViewWindow::ShowResult(const CWaveBuffer& result, std::optional<WrapMarks> wraps) {
  ShowResult(result, std::move(wraps), ResultPicture::Of(result));
}

void SoundViewWindow::ShowResult(const CWaveBuffer& result, std::optional<WrapMarks> wraps,
                                 ResultPicture picture) {
  m_result = &result;
  const SampleFrames frames = FramesOf(result);
  // Moved into the member first, because the view keeps reading the summary through the pointer
  // passed next. The picture must come from the samples result holds now, or the drawn wave and
  // its summary disagree.
  m_resultPicture = std::move(picture);
  m_resultView->SetWave(frames, &m_resultPicture.summary, result.SampleRate());
  // Without a source the result's own length stands in, so no tail is marked. A source of 1000
  // frames and a result of 1500 put the tail's start at 1000.
  const uint32_t sourceFrames = m_source != nullptr ? m_source->FrameCount() : frames.frames;
  m_resultView->SetTailStart(sourceFrames < frames.frames ? std::optional(sourceFrames)
                                                          : std::nullopt);
  m_resultView->SetWraps(wraps ? wraps->frames : std::vector<uint32_t>{});
  // No wraps at all hides the line, while a count of zero still shows it and says so.
  m_wraps->setVisible(wraps.has_value());
  if (wraps) {
    m_wraps->setText((result.Kind() == SampleKind::kFloat ? tr("フルスケールを超えたサンプル: %1")
                                                          : tr("折り返したサンプル: %1"))
                         .arg(wraps->count));
    QPalette palette = m_wraps->palette();
    if (wraps->count > 0) palette.setColor(QPalette::WindowText, WaveformView::WrapColor());
    // A count of zero goes back to the window's palette, which undoes the warning colour of an
    // earlier result.
    m_wraps->setPalette(wraps->count > 0 ? palette : this->palette());
  }
  // Renews the title and facts for the new wave under the name already set.
  SetResultName(m_resultName);
  UpdateTotal();
  // During playback the live image stays, and the next FollowNow draws it from the new result.
  if (!Following()) ShowWholeImage();
}

void SoundViewWindow::SetResultName(const QString& name) {
  m_resultName = name;
  // A name given before the first result is only stored. ShowResult applies it later.
  if (m_result == nullptr) return;
  m_resultTitle->setText(name.isEmpty() ? tr("結果 (未保存)") : tr("結果: %1").arg(name));
  m_resultFacts->setText(ResultFacts());
}

QString SoundViewWindow::SourceFacts() const {
  if (m_source == nullptr) return {};
  // Both values go into one arg call, so a percent sign within the first is not taken for a place
  // marker of the second.
  QString facts = tr("長さ %1   %2")
                      .arg(DurationText(m_source->FrameCount(), m_source->SampleRate()),
                           FormatText(m_source->Format()));
  // A file of another format says which, as its reader names it.
  if (!m_sourceLoad.formatName.empty()) {
    facts += "   " + QString::fromStdString(m_sourceLoad.formatName);
  }
  const QString limited = LimitedSamplesText(m_sourceLoad.beyondFullScale);
  return limited.isEmpty() ? facts : facts + "   " + limited;
}

QString SoundViewWindow::ResultFacts() const {
  if (m_result == nullptr) return {};
  return tr("長さ %1   %2")
      .arg(DurationText(m_result->FrameCount(), m_result->SampleRate()),
           FormatText(m_result->Format()));
}

QString SoundViewWindow::WrapText() const { return m_wraps->isVisible() ? m_wraps->text() : ""; }

// The two waves are left out, as the window only points to them.
size_t SoundViewWindow::MemoryBytes() const {
  return m_sourceSummary.MemoryBytes() + m_resultPicture.summary.MemoryBytes() +
         m_sourceView->MemoryBytes() + m_resultView->MemoryBytes() + m_goniometer->MemoryBytes() +
         sizeof(*this);
}

// The picture between playbacks: the image and correlation of the whole result, with the meters
// cleared. Before the first result it draws the default, empty picture.
void SoundViewWindow::ShowWholeImage() {
  m_goniometer->SetImage(m_resultPicture.wholeImage);
  m_correlation->SetCorrelation(m_resultPicture.wholeImage.Correlation());
  m_peaks->SetPeaks(std::nullopt);
}

void SoundViewWindow::FollowPlayback(HeardFrame heard) {
  m_heard = std::move(heard);
  m_hearOther->setEnabled(true);
  m_follow.start();
  // Takes the first step at once instead of waiting for the timer's first interval.
  FollowNow();
}

void SoundViewWindow::StopFollowing() {
  m_follow.stop();
  m_hearOther->setEnabled(false);
  // Drops the callback with whatever it holds, and makes a later direct FollowNow do nothing. The
  // cursors are not touched.
  m_heard = nullptr;
  ShowWholeImage();
}

// Reads only the result's bytes, which stay in place while they play, and the device's
// position; the audio thread is never waited for.
void SoundViewWindow::FollowNow() {
  if (!m_heard || m_result == nullptr) return;
  const int64_t heard = m_heard();
  // Nothing is sounding at this moment, so the cursors and meters keep their last state. The timer
  // runs on until StopFollowing.
  if (heard < 0) return;
  const SampleFrames frames = FramesOf(*m_result);
  const auto at = static_cast<uint32_t>(std::min<int64_t>(heard, frames.frames));
  // Zoomed in, the row turns a page as the cursor leaves it, unless the user has scrolled away.
  const std::optional<uint32_t> before = m_resultView->Cursor();
  const uint64_t end = m_scale->First() + m_scale->Shown();
  // Turns the page only if the last cursor was in view and the new position is past the end. With
  // frames 0 to 1000 shown, going from 990 to 1010 scrolls to 1010, but a user who has scrolled to
  // 5000 is left there. The old cursor must therefore be read before SetCursor replaces it.
  if (before && *before >= m_scale->First() && *before < end && at >= end) {
    m_scale->ScrollTo(at);
  }
  m_resultView->SetCursor(at);
  m_sourceView->SetCursor(m_source != nullptr && at <= m_source->FrameCount() ? std::optional(at)
                                                                              : std::nullopt);
  // At 44100 Hz this is 2205 frames. The product is taken in 64 bits so that a high rate cannot
  // overflow it.
  const auto window =
      static_cast<uint32_t>(uint64_t{m_result->SampleRate()} * kLiveWindowMs / 1000);
  StereoImage live;
  // The stretch ends at the heard frame. Near the start it is cut to begin at 0, since the
  // unsigned subtraction would wrap round.
  live.Add(frames, at > window ? at - window : 0, at);
  m_goniometer->SetImage(live);
  m_correlation->SetCorrelation(live.Correlation());
  m_peaks->SetPeaks(std::array<int32_t, 2>{live.Peak(0), live.Peak(1)});
}

// Does nothing once the user has closed a sound view in this run, until Reopen or ForgetPlacement
// clears that.
void SoundViewWindow::Present(QWidget* beside) {
  if (Remembered().closedByUser) return;
  if (Remembered().geometry) setGeometry(*Remembered().geometry);
  PlaceOnScreen(beside);
  // Started before show, because the activation that changeEvent hands back can arrive while the
  // window is being shown.
  m_sincePresented.start();
  show();
  // The platform knows the frame only now; a frame wider than guessed is moved in.
  PlaceOnScreen(beside);
}

// Beside the owner the first time, else where it was, always inside the available geometry
// of the screen that holds the owner (or, without one, the window's own).
void SoundViewWindow::PlaceOnScreen(QWidget* beside) {
  const QRect frame = frameGeometry();
  // The widths of the frame's four sides: a client area starting at 130 in a frame starting at 100
  // gives a top margin of 30.
  const QMargins margins(geometry().left() - frame.left(), geometry().top() - frame.top(),
                         frame.right() - geometry().right(), frame.bottom() - geometry().bottom());
  // Before its first show a window has no frame yet: its owner's is the likely one.
  const QMargins guessed =
      isVisible() || beside == nullptr
          ? margins
          : QMargins(beside->geometry().left() - beside->frameGeometry().left(),
                     beside->geometry().top() - beside->frameGeometry().top(),
                     beside->frameGeometry().right() - beside->geometry().right(),
                     beside->frameGeometry().bottom() - beside->geometry().bottom());
  // Placement works on the window with its frame, so that the title bar stays on the screen too.
  // The margins come off again below, since resize takes the client size while move takes the
  // frame's corner.
  const QSize frameSize = size().grownBy(guessed);
  QScreen* screen = beside != nullptr ? QGuiApplication::screenAt(beside->frameGeometry().center())
                                      : QGuiApplication::screenAt(frame.center());
  // screenAt finds nothing when the centre lies on no screen, as with a window dragged mostly off
  // the edge.
  if (screen == nullptr) screen = beside != nullptr ? beside->screen() : this->screen();
  if (screen == nullptr) return;
  const QRect available = screen->availableGeometry();
  const QRect placed =
      Remembered().geometry || beside == nullptr
          ? KeepInside(QRect(frame.topLeft(), frameSize), available)
          : PlaceBeside(beside->frameGeometry(), frameSize, available, kGapBesideOwner);
  const QSize client = placed.size().shrunkBy(guessed);
  if (client != size()) resize(client);
  if (placed.topLeft() != frame.topLeft()) move(placed.topLeft());
}

void SoundViewWindow::ForgetPlacement() { Remembered() = Placement(); }

void SoundViewWindow::Reopen(QWidget* beside) {
  // Must come before Present, which otherwise returns without opening the window.
  Remembered().closedByUser = false;
  if (!isVisible()) Present(beside);
  // Present has just started the clock. Unless it is stopped, changeEvent would take the
  // activation asked for below as the platform's and give the focus back to the owner.
  m_sincePresented.invalidate();
  raise();
  activateWindow();
}

void SoundViewWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_sincePresented.isValid() &&
      m_sincePresented.elapsed() < kOwnActivationMs && parentWidget() != nullptr) {
    // Stopped before the owner is activated, so focus is handed back at most once for each opening
    // and a later click into this window keeps it.
    m_sincePresented.invalidate();
    parentWidget()->activateWindow();
  }
  QWidget::changeEvent(event);
}

void SoundViewWindow::closeEvent(QCloseEvent* event) {
  // close() called from code also ends up here and counts as the user's closing, while hide() does
  // not.
  Remembered().closedByUser = true;
  RememberGeometry();
  event->accept();
}

void SoundViewWindow::moveEvent(QMoveEvent* event) {
  RememberGeometry();
  QWidget::moveEvent(event);
}

void SoundViewWindow::resizeEvent(QResizeEvent* event) {
  RememberGeometry();
  QWidget::resizeEvent(event);
}

void SoundViewWindow::RememberGeometry() {
  // Moves and resizes made before the window is shown are not the user's and are not stored. At
  // closeEvent the window is still visible, so its last place is kept.
  if (isVisible()) Remembered().geometry = geometry();
}
