// Drawing a wave's channels; the picture is kept, so a moving cursor repaints two columns.
#include "soundview/WaveformView.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "soundview/WaveFacts.h"

namespace {

// Paints each channel as one bar of extremes per device pixel column into a kept pixmap, over
// which paintEvent adds only the cursor. Changing the wave, tail or wraps marks the pixmap stale
// and asks for a repaint, and the next paintEvent redraws it through DrawCache. PlotRect and
// ColumnOf supply the geometry for the tail, the wraps and the cursor alike, so a frame falls in
// the same column for all three. The cursor never makes the pixmap stale.
constexpr int kLabelWidth = 18;
constexpr int kRowGap = 3;
constexpr int kMinimumTickPixels = 80;

// Mixes per colour component: a share of 0 gives a, 1 gives b.
QColor Blend(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                          static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                          static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

}  // namespace

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
  // The pixmap covers the whole widget, so Qt need not erase the background before each paint.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QColor WaveformView::WrapColor() { return QColor(232, 48, 48); }

size_t WaveformView::MemoryBytes() const {
  // The pixmap's size is in device pixels: at 2x scale a 560 by 150 view counts as 1120 by 300.
  return static_cast<size_t>(m_cache.width()) * m_cache.height() * m_cache.depth() / 8;
}

QSize WaveformView::sizeHint() const { return {560, 150}; }

QSize WaveformView::minimumSizeHint() const { return {240, 90}; }

// Only the pointer to summary is kept, so it must outlive its use here. Tail, wraps and cursor
// stay as they were until their own setters are called.
void WaveformView::SetWave(const SampleFrames& wave, const WaveSummary* summary,
                           uint32_t sampleRate) {
  m_wave = wave;
  m_summary = summary;
  m_sampleRate = sampleRate;
  Invalidate();
}

void WaveformView::SetTailStart(std::optional<uint32_t> tailStart) {
  m_tailStart = tailStart;
  Invalidate();
}

void WaveformView::SetWraps(std::vector<uint32_t> frames) {
  m_wraps = std::move(frames);
  Invalidate();
}

void WaveformView::SetCursor(std::optional<uint32_t> frame) {
  if (frame == m_cursor) return;
  // The old column is asked for while m_cursor still names it; without this the old line would
  // stay on the screen.
  if (m_cursor) update(CursorRect(*m_cursor));
  m_cursor = frame;
  if (m_cursor) update(CursorRect(*m_cursor));
}

void WaveformView::Invalidate() {
  m_cacheValid = false;
  update();
}

QRect WaveformView::PlotRect() const {
  const int axisHeight = fontMetrics().height() + 6;
  // At least one pixel each way, however small the widget, because the width is used as a divisor
  // and to size the wrap marks.
  return QRect(kLabelWidth, 2, std::max(1, width() - kLabelWidth - 4),
               std::max(1, height() - axisHeight - 2));
}

int WaveformView::ColumnOf(uint32_t frame) const {
  const QRect plot = PlotRect();
  if (m_wave.frames == 0) return plot.left();
  // The product is made in 64 bits, as a frame times a width can pass 2^32. In a plot 538 wide,
  // frame 500 of 1000 gives offset 269; frame 1000, the end, gives 538 and is held at 537.
  const auto offset = static_cast<int>(uint64_t{frame} * plot.width() / m_wave.frames);
  return plot.left() + std::min(offset, plot.width() - 1);
}

QRect WaveformView::CursorRect(uint32_t frame) const {
  const QRect plot = PlotRect();
  // One pixel more on either side of the line drawn by paintEvent.
  return QRect(ColumnOf(frame) - 1, plot.top(), 3, plot.height());
}

void WaveformView::resizeEvent(QResizeEvent* event) {
  m_cacheValid = false;
  QWidget::resizeEvent(event);
}

void WaveformView::changeEvent(QEvent* event) {
  // Colours and text are part of the pixmap, and the font's height also sets the plot's, so either
  // change makes it stale.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
    m_cacheValid = false;
  }
  QWidget::changeEvent(event);
}

void WaveformView::paintEvent(QPaintEvent*) {
  if (!m_cacheValid) DrawCache();
  QPainter painter(this);
  painter.drawPixmap(0, 0, m_cache);
  // A cursor exactly at the wave's end still shows, in the last column; one beyond it does not.
  if (m_cursor && m_wave.frames > 0 && *m_cursor <= m_wave.frames) {
    const QRect plot = PlotRect();
    const int x = ColumnOf(*m_cursor);
    painter.fillRect(QRect(x, plot.top(), 1, plot.height()), palette().color(QPalette::Text));
  }
}

void WaveformView::DrawCache() {
  const qreal pixelRatio = devicePixelRatioF();
  // Allocated in device pixels and then given the ratio, so that the drawing below can use the
  // widget's own coordinates and still come out sharp.
  m_cache = QPixmap(size() * pixelRatio);
  m_cache.setDevicePixelRatio(pixelRatio);
  m_cache.fill(palette().color(QPalette::Window));
  QPainter painter(&m_cache);
  const QRect plot = PlotRect();
  painter.fillRect(plot, palette().color(QPalette::Base));
  // Comes before the rows and bars, since its fill would cover them.
  DrawTail(painter, plot);
  const int channels = std::max(1, m_wave.channels);
  // The gaps are taken off first: two channels in 120 pixels get (120 - 3) / 2 = 58 each, the
  // second starting 61 below the first.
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
  DrawWraps(painter, plot);
  DrawTimeAxis(painter, plot);
  m_cacheValid = true;
  ++m_pictureDraws;
}

// One device pixel per column, so that 2x scale shows twice the detail.
void WaveformView::DrawChannels(QPainter& painter, const QRect& plot, int rowHeight,
                                qreal pixelRatio) const {
  // Without a summary, the background, row lines and labels are still drawn.
  if (m_wave.frames == 0 || m_summary == nullptr) return;
  // A plot 538 wide at a ratio of 1.5 has 807 columns, each two thirds of a unit wide.
  const int columns = std::max(1, static_cast<int>(std::lround(plot.width() * pixelRatio)));
  const std::vector<SampleRange> ranges = m_summary->Columns(m_wave, columns);
  const int channels = m_summary->Channels();
  const double halfHeight = (rowHeight - 1) / 2.0;
  const QColor color = palette().color(QPalette::Highlight);
  for (int channel = 0; channel < channels; ++channel) {
    const double middle = plot.top() + channel * (rowHeight + kRowGap) + halfHeight;
    for (int column = 0; column < columns; ++column) {
      const SampleRange& range = ranges[static_cast<size_t>(column) * channels + channel];
      if (range.Empty()) continue;
      // y grows downwards, so the maximum gives the upper edge. A minimum of -32768 lands exactly
      // halfHeight below the middle.
      const double top = middle - range.maximum / 32768.0 * halfHeight;
      const double bottom = middle - range.minimum / 32768.0 * halfHeight;
      const double x = plot.left() + column / pixelRatio;
      // At least one device pixel high; a silent stretch, whose extremes are equal, would
      // otherwise vanish.
      painter.fillRect(QRectF(x, top, 1.0 / pixelRatio, std::max(bottom - top, 1.0 / pixelRatio)),
                       color);
    }
  }
}

void WaveformView::DrawTail(QPainter& painter, const QRect& plot) const {
  if (!m_tailStart || *m_tailStart >= m_wave.frames) return;
  const int x = ColumnOf(*m_tailStart);
  // QRect's right() is the last pixel inside, hence the + 1.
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

void WaveformView::DrawWraps(QPainter& painter, const QRect& plot) const {
  if (m_wraps.empty() || m_wave.frames == 0) return;
  // Wraps are gathered by column first, so that many in one column cost a single line and flag.
  // ColumnOf stays inside the plot, which keeps the index in range as long as plot is PlotRect().
  std::vector<bool> marked(static_cast<size_t>(plot.width()), false);
  for (const uint32_t frame : m_wraps) {
    if (frame < m_wave.frames) marked[static_cast<size_t>(ColumnOf(frame) - plot.left())] = true;
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (size_t column = 0; column < marked.size(); ++column) {
    if (!marked[column]) continue;
    const int x = plot.left() + static_cast<int>(column);
    painter.fillRect(QRect(x, plot.top(), 1, plot.height()), WrapColor());
    QPainterPath flag;
    // A triangle 9 wide and 6 high, its tip pointing down at the centre of the marked column.
    flag.moveTo(x - 4, plot.top());
    flag.lineTo(x + 5, plot.top());
    flag.lineTo(x + 0.5, plot.top() + 6);
    flag.closeSubpath();
    painter.fillPath(flag, WrapColor());
  }
  painter.restore();
}

void WaveformView::DrawTimeAxis(QPainter& painter, const QRect& plot) const {
  if (m_sampleRate == 0 || m_wave.frames == 0) return;
  const double seconds = static_cast<double>(m_wave.frames) / m_sampleRate;
  // 10 s over 538 pixels need about 1.49 s for 80 pixels, so the ticks are 2 s apart.
  const double step = TickStep(seconds / plot.width(), kMinimumTickPixels);
  painter.save();
  painter.setPen(palette().color(QPalette::WindowText));
  const int axisY = plot.bottom() + 1;
  painter.drawLine(plot.left(), axisY, plot.right(), axisY);
  const int textHeight = fontMetrics().height();
  for (int64_t tick = 0;; ++tick) {
    // Multiplied afresh for each tick, so that rounding errors do not add up along the axis.
    const double at = static_cast<double>(tick) * step;
    if (at > seconds) break;
    const int x = plot.left() + static_cast<int>(at / seconds * plot.width());
    // A tick exactly at the wave's end falls one pixel past the plot.
    if (x > plot.right()) break;
    painter.drawLine(x, axisY, x, axisY + 3);
    const QString label = TimeLabel(at, step);
    const int labelWidth = fontMetrics().horizontalAdvance(label);
    // A label that would run out on the right ends the axis, its tick mark already drawn. The
    // first is exempt, so even a narrow view shows where time starts.
    if (x + labelWidth > plot.right() + 4 && tick > 0) break;
    painter.drawText(QRect(x + 2, axisY + 2, labelWidth + 2, textHeight), Qt::AlignLeft, label);
  }
  painter.restore();
}
