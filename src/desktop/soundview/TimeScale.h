// The stretch of time the sound view's rows show: one scale for the source and the result, so
// that a moment lies in the same column of both, zoomed around a point and scrolled together.
#pragma once

#include <QObject>
#include <cstdint>

class TimeScale : public QObject {
  Q_OBJECT

 public:
  // The fewest frames a row may show: zoomed in that far, each frame is a wide step.
  static constexpr uint64_t kFewestFrames = 8;

  explicit TimeScale(QObject* parent = nullptr);

  // The length of the longer wave; a shorter one ends early on the same scale. Shows it whole.
  void SetTotal(uint64_t frames);
  uint64_t Total() const { return m_total; }
  // The frames shown: [First(), First() + Shown()).
  uint64_t First() const { return m_first; }
  uint64_t Shown() const { return m_shown; }
  bool ShowsAll() const { return m_first == 0 && m_shown == m_total; }

  // factor below 1 zooms in. The frame at share (0 left, 1 right) of the row stays there.
  void Zoom(double factor, double share);
  void ZoomAround(double factor, uint64_t frame, double share);
  void Fit();
  // Keeps the zoom; stops at either end.
  void ScrollTo(int64_t first);
  void ScrollBy(int64_t frames) { ScrollTo(static_cast<int64_t>(m_first) + frames); }
  // frame in the middle, shown at most frames wide.
  void CenterOn(uint64_t frame, uint64_t frames);

 signals:
  void Changed();

 private:
  void Set(uint64_t first, uint64_t shown);

  uint64_t m_total = 0;
  uint64_t m_first = 0;
  uint64_t m_shown = 0;
};
