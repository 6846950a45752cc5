// Drawing the correlation bar.
#include "soundview/CorrelationMeter.h"

#include <QPainter>
#include <algorithm>

// Paints a correlation value as a bar growing from the middle of a track, with a caption above and
// a scale below. SetCorrelation stores the value and schedules a repaint; paintEvent then reads it
// and places bar, zero line and labels through TrackRect and ColumnOf, so they share one geometry.
// Without a value the caption shows a dash and the track stays empty.
CorrelationMeter::CorrelationMeter(QWidget* parent) : QWidget(parent) {}

QSize CorrelationMeter::sizeHint() const { return {180, 2 * fontMetrics().height() + 14}; }

void CorrelationMeter::SetCorrelation(std::optional<double> correlation) {
  // An equal value, or none after none, costs no repaint; during playback a new value can come at
  // every screen refresh.
  if (correlation == m_correlation) return;
  m_correlation = correlation;
  update();
}

QString CorrelationMeter::Text() const {
  if (!m_correlation) return tr("相関 —");
  return tr("相関 %1").arg(*m_correlation >= 0 ? "+" : "") +
         QString::number(*m_correlation, 'f', 2);
}

QRect CorrelationMeter::TrackRect() const {
  const int top = fontMetrics().height() + 4;
  return QRect(6, top, std::max(1, width() - 12), 10);
}

int CorrelationMeter::ColumnOf(double value) const {
  const QRect track = TrackRect();
  const double share = (std::clamp(value, -1.0, 1.0) + 1.0) / 2.0;
  // The width less one puts +1 on the track's last column: a track 101 pixels wide from column 6
  // has -1 at 6, 0 at 56 and +1 at 106.
  return track.left() + static_cast<int>(share * (track.width() - 1));
}

// Negative correlation (sound that cancels in mono) warns in red; positive is calm green.
QColor CorrelationMeter::BarColor(double value) {
  return value < 0 ? QColor(220, 60, 50) : QColor(40, 170, 80);
}

void CorrelationMeter::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(QRect(6, 1, width() - 12, fontMetrics().height()), Qt::AlignLeft, Text());
  const QRect track = TrackRect();
  painter.fillRect(track, palette().color(QPalette::Base));
  if (m_correlation) {
    const int zero = ColumnOf(0.0);
    const int at = ColumnOf(*m_correlation);
    // A QRect made from two corners includes both, so a value of 0 still paints one column.
    // Ordering them lets a negative value grow to the left.
    const QRect bar =
        QRect(QPoint(std::min(zero, at), track.top()), QPoint(std::max(zero, at), track.bottom()));
    painter.fillRect(bar, BarColor(*m_correlation));
  }
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(track.adjusted(0, 0, -1, -1));
  painter.drawLine(ColumnOf(0.0), track.top() - 2, ColumnOf(0.0), track.bottom() + 2);
  painter.setPen(palette().color(QPalette::WindowText));
  const int labelTop = track.bottom() + 2;
  const QRect labels(track.left(), labelTop, track.width(), fontMetrics().height());
  painter.drawText(labels, Qt::AlignLeft, "-1");
  painter.drawText(labels, Qt::AlignHCenter, "0");
  painter.drawText(labels, Qt::AlignRight, "+1");
}
