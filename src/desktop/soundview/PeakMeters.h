// The peak of each side over the last moments of playback, in dBFS, as two bars.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

class PeakMeters : public QWidget {
  Q_OBJECT

 public:
  // The bottom of the scale.
  static constexpr double kFloorDb = -60.0;

  explicit PeakMeters(QWidget* parent = nullptr);
  // Peaks in the 16-bit scale; none clears the meters (nothing plays).
  void SetPeaks(std::optional<std::array<int32_t, 2>> peaks);
  QString Text(int channel) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<std::array<int32_t, 2>> m_peaks;
};
