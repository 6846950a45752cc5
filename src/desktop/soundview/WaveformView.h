// One wave's channels, min/max per pixel column over the stretch of time its scale shows, with
// a time axis; for a result also its echo tail, a strip marking its wrapped samples and the
// play cursor. The wheel zooms around the pointer, shift+wheel scrolls, a click asks to play
// from there.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>
#include <vector>

#include "soundview/WaveSummary.h"

class TimeScale;

class WaveformView : public QWidget {
  Q_OBJECT

 public:
  explicit WaveformView(QWidget* parent = nullptr);

  // wave's bytes must stay in place until the next SetWave; summary is built from them.
  void SetWave(const SampleFrames& wave, const WaveSummary* summary, uint32_t sampleRate);
  // The scale shared with other rows; without one the view has its own over its whole wave.
  void SetTimeScale(TimeScale* scale);
  TimeScale& Scale() const { return *m_scale; }
  // Frames from tailStart on come after the source's end.
  void SetTailStart(std::optional<uint32_t> tailStart);
  // The first frames of the blocks that hold a wrapped sample, in order.
  void SetWraps(std::vector<uint32_t> frames);
  void SetCursor(std::optional<uint32_t> frame);
  std::optional<uint32_t> Cursor() const { return m_cursor; }

  // Where the channel rows are drawn, the strip of wrap marks under them (empty without
  // marks), the column a frame falls in and the frame under a column (for tests too).
  QRect PlotRect() const;
  QRect WrapStripRect() const;
  int ColumnOf(uint32_t frame) const;
  uint64_t FrameAt(int x) const;
  static QColor WrapColor();
  // The kept picture; how many times it was drawn.
  size_t MemoryBytes() const;
  uint64_t PictureDraws() const { return m_pictureDraws; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The user asked to hear the wave from frame on.
  void FrameClicked(uint32_t frame);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Invalidate();
  void DrawCache();
  void DrawChannels(QPainter& painter, const QRect& plot, int rowHeight, qreal pixelRatio) const;
  void DrawFrames(QPainter& painter, const QRect& plot, int rowHeight) const;
  void DrawTail(QPainter& painter, const QRect& plot) const;
  void DrawWrapStrip(QPainter& painter) const;
  void DrawTimeAxis(QPainter& painter, const QRect& plot) const;
  QRect CursorRect(uint32_t frame) const;
  // The mark nearest x within a few pixels.
  std::optional<uint32_t> WrapNear(int x) const;
  // x of frame, unclamped, as a fraction of a pixel.
  double Position(uint64_t frame) const;

  SampleFrames m_wave;
  const WaveSummary* m_summary = nullptr;
  uint32_t m_sampleRate = 0;
  TimeScale* m_ownScale;
  TimeScale* m_scale;
  std::optional<uint32_t> m_tailStart;
  std::vector<uint32_t> m_wraps;
  std::optional<uint32_t> m_cursor;
  QPixmap m_cache;
  bool m_cacheValid = false;
  uint64_t m_pictureDraws = 0;
};
