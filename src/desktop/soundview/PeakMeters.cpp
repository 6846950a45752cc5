// Drawing the peak meters.
#include "soundview/PeakMeters.h"

#include <QPainter>
#include <algorithm>

#include "soundview/StereoImage.h"

// Paints two level bars, left above right, each with its reading in dBFS beside it. SetPeaks
// stores the sample peaks and schedules a repaint; paintEvent and Text both convert them with
// PeakDbfs, so bar and reading agree. With no peaks, or a peak of zero, there is no decibel value:
// the track stays empty and the text shows a dash.
PeakMeters::PeakMeters(QWidget* parent) : QWidget(parent) {}

QSize PeakMeters::sizeHint() const { return {180, 2 * (fontMetrics().height() + 4) + 4}; }

void PeakMeters::SetPeaks(std::optional<std::array<int32_t, 2>> peaks) {
  if (peaks == m_peaks) return;
  m_peaks = peaks;
  update();
}

QString PeakMeters::Text(int channel) const {
  const std::optional<double> db = m_peaks ? PeakDbfs((*m_peaks)[channel]) : std::nullopt;
  if (!db) return tr("— dBFS");
  return tr("%1 dBFS").arg(*db, 0, 'f', 1);
}

void PeakMeters::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), palette().color(QPalette::Window));
  const int rowHeight = fontMetrics().height() + 4;
  // Measured on a fixed text, so the tracks keep their length while the readings change.
  const int textWidth = fontMetrics().horizontalAdvance("-60.0 dBFS") + 6;
  for (int channel = 0; channel < 2; ++channel) {
    const int top = 2 + channel * rowHeight;
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(0, top, 14, rowHeight), Qt::AlignCenter, channel == 0 ? "L" : "R");
    const QRect track(16, top + 3, std::max(1, width() - 16 - textWidth), rowHeight - 6);
    painter.fillRect(track, palette().color(QPalette::Base));
    const std::optional<double> db = m_peaks ? PeakDbfs((*m_peaks)[channel]) : std::nullopt;
    if (db) {
      // Maps the floor to 0 and full scale to 1: -30 dBFS fills half the track, and anything below
      // -60 is clamped to an empty bar.
      const double share = std::clamp((*db - kFloorDb) / -kFloorDb, 0.0, 1.0);
      // Red starts just above -1 dBFS, which is a peak of 29205 or more out of 32768.
      const QColor color = *db > -1.0 ? QColor(220, 60, 50) : QColor(40, 170, 80);
      painter.fillRect(
          QRect(track.left(), track.top(), static_cast<int>(share * track.width()), track.height()),
          color);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(track.adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(track.right() + 4, top, textWidth, rowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, Text(channel));
  }
}
