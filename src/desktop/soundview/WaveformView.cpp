// Drawing a wave's channels over its scale's stretch, and the wheel, clicks and marks on it;
// the picture is kept, so a moving cursor repaints two columns.
#include "soundview/WaveformView.h"

#include <QEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "audio/WrapRecord.h"
#include "soundview/TimeScale.h"
#include "soundview/WaveFacts.h"

namespace {

// Draws a wave, its wrap marks and its time axis over the stretch a TimeScale shows, and turns the
// wheel and clicks into changes of that scale or a FrameClicked signal. New data, resizes and
// scale changes only mark m_cache stale; the next paintEvent redraws it through DrawCache and
// paints the cursor on top, so that moving the cursor leaves the picture valid. Position, ColumnOf
// and FrameAt share PlotRect, which keeps drawing and clicks aligned. m_wraps must be in ascending
// order, since it is searched by bisection.
constexpr int kLabelWidth = 18;
constexpr int kRowGap = 3;
constexpr int kMinimumTickPixels = 80;
constexpr int kStripHeight = 7;
constexpr int kStripGap = 2;
// How far from a mark a click still takes it.
constexpr int kMarkReach = 4;
// A wheel notch zooms by this much; shift+wheel scrolls this share of the row.
constexpr double kZoomPerNotch = 0.8;
constexpr double kScrollPerNotch = 0.1;
// Shown around a mark jumped to: its block and the sound either side.
constexpr uint32_t kMarkContextBlocks = 3;

// Mixes linearly in RGB: share 0 gives a, 1 gives b, and 0.25 moves a quarter of the way towards
// b.
QColor Blend(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                          static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                          static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

}  // namespace

// Starts on a scale of its own, a child of the widget, so that the view works before or without
// SetTimeScale and m_scale is never null.
WaveformView::WaveformView(QWidget* parent)
    : QWidget(parent), m_ownScale(new TimeScale(this)), m_scale(m_ownScale) {
  // Qt then leaves the background unpainted, so paintEvent has to cover the whole widget; the
  // picture does so by starting with a full fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::ClickFocus);
  connect(m_scale, &TimeScale::Changed, this, &WaveformView::Invalidate);
}

QColor WaveformView::WrapColor() { return QColor(232, 48, 48); }

size_t WaveformView::MemoryBytes() const {
  // The pixmap's size is in device pixels and its depth in bits: 560 by 150 at 32 bits takes
  // 336000 bytes.
  return static_cast<size_t>(m_cache.width()) * m_cache.height() * m_cache.depth() / 8;
}

QSize WaveformView::sizeHint() const { return {560, 150}; }

QSize WaveformView::minimumSizeHint() const { return {240, 90}; }

void WaveformView::SetWave(const SampleFrames& wave, const WaveSummary* summary,
                           uint32_t sampleRate) {
  m_wave = wave;
  // Only the pointer is kept and later repaints read through it, so the summary has to outlive its
  // use here and be built from the same wave.
  m_summary = summary;
  m_sampleRate = sampleRate;
  // A scale given from outside keeps its total, since it may be set for a longer wave that shares
  // it.
  if (m_scale == m_ownScale) m_ownScale->SetTotal(wave.frames);
  Invalidate();
}

void WaveformView::SetTimeScale(TimeScale* scale) {
  // Disconnects the old scale first, so that its later changes no longer redraw this view. A null
  // scale returns the view to its own.
  disconnect(m_scale, &TimeScale::Changed, this, &WaveformView::Invalidate);
  m_scale = scale != nullptr ? scale : m_ownScale;
  connect(m_scale, &TimeScale::Changed, this, &WaveformView::Invalidate);
  Invalidate();
}

void WaveformView::SetTailStart(std::optional<uint32_t> tailStart) {
  m_tailStart = tailStart;
  Invalidate();
}

void WaveformView::SetWraps(std::vector<uint32_t> frames) {
  // Expected in ascending order. Going from no marks to some also shrinks the plot, so the whole
  // picture has to be redrawn.
  m_wraps = std::move(frames);
  Invalidate();
}

void WaveformView::SetCursor(std::optional<uint32_t> frame) {
  if (frame == m_cursor) return;
  // The old column is marked for repainting before m_cursor changes, as its place would be lost
  // afterwards. The kept picture then wipes the old line.
  if (m_cursor) update(CursorRect(*m_cursor));
  m_cursor = frame;
  if (m_cursor) update(CursorRect(*m_cursor));
}

void WaveformView::Invalidate() {
  m_cacheValid = false;
  update();
}

// Leaves room for the strip only when there are marks. Both sides stay at least 1 even in a tiny
// widget, because FrameAt and the time axis divide by the width.
QRect WaveformView::PlotRect() const {
  const int axisHeight = fontMetrics().height() + 6;
  const int strip = m_wraps.empty() ? 0 : kStripHeight + kStripGap;
  return QRect(kLabelWidth, 2, std::max(1, width() - kLabelWidth - 4),
               std::max(1, height() - axisHeight - strip - 2));
}

QRect WaveformView::WrapStripRect() const {
  if (m_wraps.empty()) return {};
  const QRect plot = PlotRect();
  return QRect(plot.left(), plot.bottom() + 1 + kStripGap, plot.width(), kStripHeight);
}

// The x of a frame's left edge, which may lie outside the plot. With First 1000, 2000 frames shown
// and a plot 500 wide, frame 1400 lies 100 pixels from the left. Both frames become doubles before
// the subtraction, since a frame before First would wrap as unsigned.
double WaveformView::Position(uint64_t frame) const {
  const QRect plot = PlotRect();
  const uint64_t shown = std::max<uint64_t>(1, m_scale->Shown());
  return plot.left() + (static_cast<double>(frame) - static_cast<double>(m_scale->First())) *
                           plot.width() / static_cast<double>(shown);
}

int WaveformView::ColumnOf(uint32_t frame) const {
  const QRect plot = PlotRect();
  if (m_scale->Shown() == 0) return plot.left();
  const double x = std::floor(Position(frame));
  // Clamped while still a double: zoomed in closely, a distant frame can lie further off than an
  // int can hold.
  return static_cast<int>(std::clamp<double>(x, plot.left(), plot.right()));
}

uint64_t WaveformView::FrameAt(int x) const {
  const QRect plot = PlotRect();
  const uint64_t shown = m_scale->Shown();
  if (shown == 0) return 0;
  // An x outside the plot counts as its nearest column, so the result stays within the shown
  // stretch. Offset 100 of 500 with 2000 frames shown from 1000 gives frame 1400.
  const int offset = std::clamp(x - plot.left(), 0, plot.width() - 1);
  return m_scale->First() + static_cast<uint64_t>(offset) * shown / plot.width();
}

QRect WaveformView::CursorRect(uint32_t frame) const {
  const QRect plot = PlotRect();
  // One pixel wider than the cursor line on either side.
  return QRect(ColumnOf(frame) - 1, plot.top(), 3, plot.height());
}

void WaveformView::resizeEvent(QResizeEvent* event) {
  // Needs no update(), since Qt follows a resize with a paint event.
  m_cacheValid = false;
  QWidget::resizeEvent(event);
}

void WaveformView::changeEvent(QEvent* event) {
  // Colours and text sizes are drawn into the picture, so it has to be made again when either
  // changes.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
    m_cacheValid = false;
  }
  QWidget::changeEvent(event);
}

void WaveformView::wheelEvent(QWheelEvent* event) {
  const QPoint angle = event->angleDelta();
  // A purely sideways movement scrolls too, even without shift.
  const bool scroll = (event->modifiers() & Qt::ShiftModifier) != 0 || angle.y() == 0;
  // Qt reports 120 units for a usual wheel notch; finer devices send less, which gives fractions
  // of a notch.
  const double notches = (angle.y() != 0 ? angle.y() : angle.x()) / 120.0;
  if (notches == 0) return;
  const QRect plot = PlotRect();
  if (scroll) {
    const double frames = static_cast<double>(m_scale->Shown()) * kScrollPerNotch * notches;
    // Negated so that turning the wheel up goes back in time: one notch up with 10000 frames shown
    // moves the start 1000 frames earlier.
    m_scale->ScrollBy(-static_cast<int64_t>(std::llround(frames)));
  } else {
    const double share = (event->position().x() - plot.left()) / plot.width();
    // Powers make the notches add up and cancel out: two up give 0.64, and one down gives 1.25,
    // which undoes one up. Zoom clamps a share from a pointer beside the plot.
    m_scale->Zoom(std::pow(kZoomPerNotch, notches), share);
  }
  event->accept();
}

void WaveformView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || m_wave.frames == 0) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint at = event->position().toPoint();
  const QRect strip = WrapStripRect();
  // Takes in everything below the strip as well, the time axis included. A click there with no
  // mark in reach does nothing.
  if (!strip.isEmpty() && at.y() >= strip.top() - kMarkReach) {
    if (const std::optional<uint32_t> mark = WrapNear(at.x())) {
      // Aims at the middle of the block. CenterOn only ever narrows the stretch, so a view already
      // zoomed in closer keeps its zoom.
      m_scale->CenterOn(*mark + WrapRecord::kBlockFrames / 2,
                        uint64_t{kMarkContextBlocks} * WrapRecord::kBlockFrames);
      emit FrameClicked(*mark);
    }
    return;
  }
  if (!PlotRect().contains(at)) return;
  // On a shared scale the plot can run past this wave's end, so the frame is capped there.
  emit FrameClicked(static_cast<uint32_t>(std::min<uint64_t>(FrameAt(at.x()), m_wave.frames)));
}

// Finds the mark nearest to x among those whose blocks come within kMarkReach pixels, or none.
std::optional<uint32_t> WaveformView::WrapNear(int x) const {
  const uint64_t from = FrameAt(x - kMarkReach);
  const uint64_t to = FrameAt(x + kMarkReach + 1);
  const uint64_t at = FrameAt(x);
  std::optional<uint32_t> nearest;
  // A mark is the first frame of its block, so the search starts a block early to find one that
  // begins before the reach and extends into it.
  auto mark =
      std::lower_bound(m_wraps.begin(), m_wraps.end(),
                       from > WrapRecord::kBlockFrames ? from - WrapRecord::kBlockFrames : 0);
  for (; mark != m_wraps.end() && *mark <= to; ++mark) {
    // Zero anywhere inside the block, otherwise the frames to its nearer end. The first frame
    // after the block counts as 1.
    const auto distance = [at](uint32_t frame) {
      const uint64_t end = uint64_t{frame} + WrapRecord::kBlockFrames;
      return at < frame ? frame - at : at >= end ? at - end + 1 : 0;
    };
    // A strict comparison, so the earlier of two equally near marks wins.
    if (!nearest || distance(*mark) < distance(*nearest)) nearest = *mark;
  }
  return nearest;
}

bool WaveformView::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    const QRect strip = WrapStripRect();
    const QString text =
        !strip.isEmpty() && help->pos().y() >= strip.top() - kMarkReach
            ? tr("赤い印: 折り返したサンプルのある所 (クリックでそこへ移動)")
            : tr("ホイール: 拡大・縮小   Shift+ホイール: スクロール   クリック: そこから再生\n"
                 "キー: + 拡大   - 縮小   0 全体   ← → スクロール   Home / End 先頭 / 末尾");
    QToolTip::showText(help->globalPos(), text, this);
    return true;
  }
  return QWidget::event(event);
}

void WaveformView::paintEvent(QPaintEvent*) {
  if (!m_cacheValid) DrawCache();
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_cache);
  const QRect plot = PlotRect();
  // The cursor may stand at the wave's very end, one past the last frame.
  if (m_cursor && m_wave.frames > 0 && *m_cursor <= m_wave.frames) {
    const double x = Position(*m_cursor);
    // Checks the unclamped position, because ColumnOf would pin a cursor outside the stretch to
    // the plot's edge.
    if (x >= plot.left() && x < plot.right() + 1) {
      painter.fillRect(QRect(ColumnOf(*m_cursor), plot.top(), 1, plot.height()),
                       palette().color(QPalette::Text));
    }
  }
}

void WaveformView::DrawCache() {
  const qreal pixelRatio = devicePixelRatioF();
  // Sized in device pixels; with the ratio set on the pixmap, the painter below still works in
  // widget coordinates.
  m_cache = QPixmap(size() * pixelRatio);
  m_cache.setDevicePixelRatio(pixelRatio);
  m_cache.fill(palette().color(QPalette::Window));
  QPainter painter(&m_cache);
  const QRect plot = PlotRect();
  painter.fillRect(plot, palette().color(QPalette::Base));
  // Painted before the channels, so that its shading lies under the wave.
  DrawTail(painter, plot);
  const int channels = std::max(1, m_wave.channels);
  // The gaps come off before the division: 123 pixels for two channels leave 60 each.
  const int rowHeight = (plot.height() - kRowGap * (channels - 1)) / channels;
  for (int channel = 0; channel < channels; ++channel) {
    const QRect row(plot.left(), plot.top() + channel * (rowHeight + kRowGap), plot.width(),
                    rowHeight);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(row.left(), row.center().y(), row.right(), row.center().y());
    painter.setPen(palette().color(QPalette::WindowText));
    const QString label = channels == 1 ? QString("M") : channel == 0 ? QString("L") : QString("R");
    painter.drawText(QRect(0, row.top(), kLabelWidth, row.height()), Qt::AlignCenter, label);
  }
  DrawChannels(painter, plot, rowHeight, pixelRatio);
  DrawWrapStrip(painter);
  DrawTimeAxis(painter, plot);
  m_cacheValid = true;
  ++m_pictureDraws;
}

// One device pixel per column, so that 2x scale shows twice the detail; zoomed in further
// than a frame a column, each frame is a step of its own.
void WaveformView::DrawChannels(QPainter& painter, const QRect& plot, int rowHeight,
                                qreal pixelRatio) const {
  if (m_wave.frames == 0 || m_summary == nullptr) return;
  const int columns = std::max(1, static_cast<int>(std::lround(plot.width() * pixelRatio)));
  // Fewer frames than columns: steps per frame replace the min/max bars.
  if (m_scale->Shown() < static_cast<uint64_t>(columns)) {
    DrawFrames(painter, plot, rowHeight);
    return;
  }
  const std::vector<SampleRange> ranges =
      m_summary->Columns(m_wave, m_scale->First(), m_scale->First() + m_scale->Shown(), columns);
  const int channels = m_summary->Channels();
  const double halfHeight = (rowHeight - 1) / 2.0;
  const QColor color = palette().color(QPalette::Highlight);
  for (int channel = 0; channel < channels; ++channel) {
    const double middle = plot.top() + channel * (rowHeight + kRowGap) + halfHeight;
    for (int column = 0; column < columns; ++column) {
      const SampleRange& range = ranges[static_cast<size_t>(column) * channels + channel];
      // Columns past this wave's end stay blank on a longer shared scale.
      if (range.Empty()) continue;
      // Full scale reaches the row's edge, so 16384 rises half of halfHeight above the middle. The
      // bar below is at least one device pixel high, which keeps silence visible as a line.
      const double top = middle - range.maximum / 32768.0 * halfHeight;
      const double bottom = middle - range.minimum / 32768.0 * halfHeight;
      const double x = plot.left() + column / pixelRatio;
      painter.fillRect(QRectF(x, top, 1.0 / pixelRatio, std::max(bottom - top, 1.0 / pixelRatio)),
                       color);
    }
  }
}

// Plain lines: an antialiased path of a thousand steps takes longer than a zoom step may.
void WaveformView::DrawFrames(QPainter& painter, const QRect& plot, int rowHeight) const {
  const uint64_t first = m_scale->First();
  const uint64_t last = std::min<uint64_t>(first + m_scale->Shown(), m_wave.frames);
  if (first >= last) return;
  const double halfHeight = (rowHeight - 1) / 2.0;
  painter.save();
  painter.setClipRect(plot);
  painter.setRenderHint(QPainter::Antialiasing, false);
  // Width 0 is Qt's cosmetic pen, one device pixel wide at any scale.
  painter.setPen(QPen(palette().color(QPalette::Highlight), 0));
  const int channels = std::max(1, m_wave.channels);
  QPolygonF steps;
  steps.reserve(static_cast<qsizetype>(2 * (last - first)));
  for (int channel = 0; channel < channels; ++channel) {
    const double middle = plot.top() + channel * (rowHeight + kRowGap) + halfHeight;
    steps.clear();
    for (uint64_t frame = first; frame < last; ++frame) {
      const double y =
          middle - m_wave.Sample(static_cast<uint32_t>(frame), channel) / 32768.0 * halfHeight;
      // Two points per frame make its level stretch; the polyline joins it to the next frame's
      // with an upright line.
      steps.append(QPointF(Position(frame), y));
      steps.append(QPointF(Position(frame + 1), y));
    }
    painter.drawPolyline(steps);
  }
  painter.restore();
}

void WaveformView::DrawTail(QPainter& painter, const QRect& plot) const {
  if (!m_tailStart || *m_tailStart >= m_wave.frames) return;
  // A tail beyond the right edge is left out here, as ColumnOf would pin it to the last column.
  // One that began before the stretch is pinned to the left and shades the whole plot.
  if (Position(*m_tailStart) > plot.right()) return;
  const int x = ColumnOf(*m_tailStart);
  const QRect tail(x, plot.top(), plot.right() - x + 1, plot.height());
  const QColor base = palette().color(QPalette::Base);
  painter.fillRect(tail, Blend(base, palette().color(QPalette::Highlight), 0.12));
  painter.save();
  painter.setPen(QPen(palette().color(QPalette::Mid), 1, Qt::DashLine));
  painter.drawLine(x, plot.top(), x, plot.bottom());
  painter.setPen(palette().color(QPalette::Text));
  painter.drawText(tail.adjusted(4, 1, -2, 0), Qt::AlignLeft | Qt::AlignTop, tr("余韻"));
  painter.restore();
}

// Each column as red as the share of its blocks that wrapped, at least faintly for one, so
// that a single block in an hour shows and a hall echo's thousands stay a strip.
void WaveformView::DrawWrapStrip(QPainter& painter) const {
  const QRect strip = WrapStripRect();
  if (strip.isEmpty() || m_wave.frames == 0) return;
  const QColor base = Blend(palette().color(QPalette::Base), palette().color(QPalette::Mid), 0.25);
  painter.fillRect(strip, base);
  const uint64_t blockFrames = WrapRecord::kBlockFrames;
  for (int x = strip.left(); x <= strip.right(); ++x) {
    const uint64_t from = FrameAt(x);
    // FrameAt clamps to the last column, so the end of that column has to come from the scale
    // itself.
    const uint64_t to = x == strip.right() ? m_scale->First() + m_scale->Shown() : FrameAt(x + 1);
    if (from >= m_wave.frames) break;
    // The earliest start whose block still reaches from, so a block shows in each column it
    // touches and not just where it begins.
    const auto begin = std::lower_bound(m_wraps.begin(), m_wraps.end(),
                                        from >= blockFrames ? from - blockFrames + 1 : 0);
    const auto end = std::lower_bound(begin, m_wraps.end(), std::max(to, from + 1));
    if (begin == end) continue;
    // At least one block, so that a column narrower than a block turns fully red. Ten blocks with
    // five marks give a share of 0.5 and a blend of 0.7.
    const double blocks = std::max(1.0, static_cast<double>(to - from) / blockFrames);
    const double share = std::min(1.0, static_cast<double>(end - begin) / blocks);
    painter.fillRect(QRect(x, strip.top(), 1, strip.height()),
                     Blend(base, WrapColor(), 0.4 + 0.6 * share));
  }
}

void WaveformView::DrawTimeAxis(QPainter& painter, const QRect& plot) const {
  if (m_sampleRate == 0 || m_scale->Shown() == 0) return;
  const double first = static_cast<double>(m_scale->First()) / m_sampleRate;
  const double seconds = static_cast<double>(m_scale->Shown()) / m_sampleRate;
  const double step = TickStep(seconds / plot.width(), kMinimumTickPixels);
  painter.save();
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect strip = WrapStripRect();
  const int axisY = (strip.isEmpty() ? plot.bottom() : strip.bottom()) + 1;
  painter.drawLine(plot.left(), axisY, plot.right(), axisY);
  const int textHeight = fontMetrics().height();
  // Begins at the first tick inside the stretch: from 12.3 s with 5 s steps, tick 3 at 15 s. The
  // small subtraction keeps a tick that lies exactly at the start from being skipped through
  // rounding. Multiplying a whole tick number avoids the error that repeated adding would build
  // up.
  for (auto tick = static_cast<int64_t>(std::ceil(first / step - 1e-9));; ++tick) {
    const double at = static_cast<double>(tick) * step;
    if (at > first + seconds) break;
    const int x = plot.left() + static_cast<int>((at - first) / seconds * plot.width());
    if (x > plot.right()) break;
    painter.drawLine(x, axisY, x, axisY + 3);
    const QString label = TimeLabel(at, step);
    const int labelWidth = fontMetrics().horizontalAdvance(label);
    // Stops at a label that would run past the widget's right margin, 4 pixels beyond the plot. A
    // tick right at the start keeps its label however narrow the view is.
    if (x + labelWidth > plot.right() + 4 && at > first) break;
    painter.drawText(QRect(x + 2, axisY + 2, labelWidth + 2, textHeight), Qt::AlignLeft, label);
  }
  painter.restore();
}
