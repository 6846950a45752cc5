// Laying out the sound view, feeding it the waves, and following playback.
#include "soundview/SoundViewWindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "audio/WaveBuffer.h"
#include "soundview/CorrelationMeter.h"
#include "soundview/GoniometerView.h"
#include "soundview/PeakMeters.h"
#include "soundview/WaveFacts.h"
#include "soundview/WaveformView.h"

namespace {

// Where the user left the window, for the next effect dialog of this run; nothing is saved
// between runs.
struct Placement {
  std::optional<QRect> geometry;
  bool closedByUser = false;
};

Placement& Remembered() {
  static Placement placement;
  return placement;
}

constexpr int kGapBesideOwner = 12;
// Some platforms activate every window they show, whatever it asks.
constexpr qint64 kOwnActivationMs = 500;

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

WrapMarks WrapMarksOf(const WrapRecord& record) {
  WrapMarks marks{record.Total(), {}};
  const std::vector<uint32_t>& blocks = record.Blocks();
  for (size_t block = 0; block < blocks.size(); ++block) {
    if (blocks[block] > 0)
      marks.frames.push_back(static_cast<uint32_t>(block) * WrapRecord::kBlockFrames);
  }
  return marks;
}

SoundViewWindow::SoundViewWindow(QWidget* owner) : QWidget(owner, Qt::Tool) {
  setObjectName("soundView");
  setWindowTitle(tr("サウンドビュー"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  m_sourceTitle = Title(this);
  m_sourceFacts = new QLabel(this);
  m_sourceView = new WaveformView(this);
  m_sourceView->setObjectName("sourceWave");
  m_resultTitle = Title(this);
  m_resultFacts = new QLabel(this);
  m_wraps = new QLabel(this);
  m_resultView = new WaveformView(this);
  m_resultView->setObjectName("resultWave");
  m_goniometer = new GoniometerView(this);
  m_goniometer->setObjectName("goniometer");
  m_correlation = new CorrelationMeter(this);
  m_correlation->setObjectName("correlation");
  m_peaks = new PeakMeters(this);
  m_peaks->setObjectName("peaks");
  auto* imageTitle = Title(this);
  imageTitle->setText(tr("結果のステレオ像"));

  auto* waves = new QVBoxLayout;
  waves->addWidget(m_sourceTitle);
  waves->addWidget(m_sourceFacts);
  waves->addWidget(m_sourceView, 1);
  waves->addSpacing(6);
  waves->addWidget(m_resultTitle);
  waves->addWidget(m_resultFacts);
  waves->addWidget(m_wraps);
  waves->addWidget(m_resultView, 1);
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
  const QScreen* screen = owner != nullptr ? owner->screen() : nullptr;
  const double rate = screen != nullptr && screen->refreshRate() > 0 ? screen->refreshRate() : 60;
  m_follow.setTimerType(Qt::PreciseTimer);
  m_follow.setInterval(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
  connect(&m_follow, &QTimer::timeout, this, &SoundViewWindow::FollowNow);
  resize(780, 420);
}

SoundViewWindow::~SoundViewWindow() = default;

void SoundViewWindow::ShowSource(const CWaveBuffer& source) {
  m_source = &source;
  m_sourceSummary.Build(FramesOf(source));
  m_sourceView->SetWave(FramesOf(source), &m_sourceSummary, source.SampleRate());
  m_sourceTitle->setText(tr("元の音: %1").arg(NameOf(source.LoadedPath())));
  m_sourceFacts->setText(SourceFacts());
}

ResultPicture ResultPicture::Of(const CWaveBuffer& result) {
  const SampleFrames frames = FramesOf(result);
  ResultPicture picture;
  picture.summary.Build(frames);
  picture.wholeImage = StereoImage::Of(frames);
  return picture;
}

void SoundViewWindow::ShowResult(const CWaveBuffer& result, std::optional<WrapMarks> wraps) {
  ShowResult(result, std::move(wraps), ResultPicture::Of(result));
}

void SoundViewWindow::ShowResult(const CWaveBuffer& result, std::optional<WrapMarks> wraps,
                                 ResultPicture picture) {
  m_result = &result;
  const SampleFrames frames = FramesOf(result);
  m_resultPicture = std::move(picture);
  m_resultView->SetWave(frames, &m_resultPicture.summary, result.SampleRate());
  const uint32_t sourceFrames = m_source != nullptr ? m_source->FrameCount() : frames.frames;
  m_resultView->SetTailStart(sourceFrames < frames.frames ? std::optional(sourceFrames)
                                                          : std::nullopt);
  m_resultView->SetWraps(wraps ? wraps->frames : std::vector<uint32_t>{});
  m_wraps->setVisible(wraps.has_value());
  if (wraps) {
    m_wraps->setText((result.Kind() == SampleKind::kFloat ? tr("フルスケールを超えたサンプル: %1")
                                                          : tr("折り返したサンプル: %1"))
                         .arg(wraps->count));
    QPalette palette = m_wraps->palette();
    if (wraps->count > 0) palette.setColor(QPalette::WindowText, WaveformView::WrapColor());
    m_wraps->setPalette(wraps->count > 0 ? palette : this->palette());
  }
  SetResultName(m_resultName);
  if (!Following()) ShowWholeImage();
}

void SoundViewWindow::SetResultName(const QString& name) {
  m_resultName = name;
  if (m_result == nullptr) return;
  m_resultTitle->setText(name.isEmpty() ? tr("結果 (未保存)") : tr("結果: %1").arg(name));
  m_resultFacts->setText(ResultFacts());
}

QString SoundViewWindow::SourceFacts() const {
  if (m_source == nullptr) return {};
  QString facts = tr("長さ %1   %2")
                      .arg(DurationText(m_source->FrameCount(), m_source->SampleRate()),
                           FormatText(m_source->Format()));
  // A file of another format says which, as its reader names it.
  if (!m_source->FileFormatName().empty()) {
    facts += "   " + QString::fromStdString(m_source->FileFormatName());
  }
  const QString limited = LimitedSamplesText(m_source->BeyondFullScaleOnLoad());
  return limited.isEmpty() ? facts : facts + "   " + limited;
}

QString SoundViewWindow::ResultFacts() const {
  if (m_result == nullptr) return {};
  return tr("長さ %1   %2")
      .arg(DurationText(m_result->FrameCount(), m_result->SampleRate()),
           FormatText(m_result->Format()));
}

QString SoundViewWindow::WrapText() const { return m_wraps->isVisible() ? m_wraps->text() : ""; }

size_t SoundViewWindow::MemoryBytes() const {
  return m_sourceSummary.MemoryBytes() + m_resultPicture.summary.MemoryBytes() +
         m_sourceView->MemoryBytes() + m_resultView->MemoryBytes() + m_goniometer->MemoryBytes() +
         sizeof(*this);
}

void SoundViewWindow::ShowWholeImage() {
  m_goniometer->SetImage(m_resultPicture.wholeImage);
  m_correlation->SetCorrelation(m_resultPicture.wholeImage.Correlation());
  m_peaks->SetPeaks(std::nullopt);
}

void SoundViewWindow::FollowPlayback(HeardFrame heard) {
  m_heard = std::move(heard);
  m_follow.start();
  FollowNow();
}

void SoundViewWindow::StopFollowing() {
  m_follow.stop();
  m_heard = nullptr;
  ShowWholeImage();
}

// Reads only the result's bytes, which stay in place while they play, and the device's
// position; the audio thread is never waited for.
void SoundViewWindow::FollowNow() {
  if (!m_heard || m_result == nullptr) return;
  const int64_t heard = m_heard();
  if (heard < 0) return;
  const SampleFrames frames = FramesOf(*m_result);
  const auto at = static_cast<uint32_t>(std::min<int64_t>(heard, frames.frames));
  m_resultView->SetCursor(at);
  m_sourceView->SetCursor(m_source != nullptr && at <= m_source->FrameCount() ? std::optional(at)
                                                                              : std::nullopt);
  const auto window =
      static_cast<uint32_t>(uint64_t{m_result->SampleRate()} * kLiveWindowMs / 1000);
  StereoImage live;
  live.Add(frames, at > window ? at - window : 0, at);
  m_goniometer->SetImage(live);
  m_correlation->SetCorrelation(live.Correlation());
  m_peaks->SetPeaks(std::array<int32_t, 2>{live.Peak(0), live.Peak(1)});
}

void SoundViewWindow::Present(QWidget* beside) {
  if (Remembered().closedByUser) return;
  if (Remembered().geometry) {
    setGeometry(*Remembered().geometry);
  } else if (beside != nullptr) {
    const QRect owner = beside->frameGeometry();
    move(owner.right() + kGapBesideOwner, owner.top());
  }
  m_sincePresented.start();
  show();
}

void SoundViewWindow::Reopen(QWidget* beside) {
  Remembered().closedByUser = false;
  if (!isVisible()) Present(beside);
  m_sincePresented.invalidate();
  raise();
  activateWindow();
}

void SoundViewWindow::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_sincePresented.isValid() &&
      m_sincePresented.elapsed() < kOwnActivationMs && parentWidget() != nullptr) {
    m_sincePresented.invalidate();
    parentWidget()->activateWindow();
  }
  QWidget::changeEvent(event);
}

void SoundViewWindow::closeEvent(QCloseEvent* event) {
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
  if (isVisible()) Remembered().geometry = geometry();
}
