// One wave's channels over its whole length, min/max per pixel column, with a time axis; for
// a result also its echo tail, its wrapped samples and the play cursor.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>
#include <vector>

#include "soundview/WaveSummary.h"

class WaveformView : public QWidget {
  Q_OBJECT

 public:
  explicit WaveformView(QWidget* parent = nullptr);

  // wave's bytes must stay in place until the next SetWave; summary is built from them.
  void SetWave(const SampleFrames& wave, const WaveSummary* summary, uint32_t sampleRate);
  // Frames from tailStart on come after the source's end.
  void SetTailStart(std::optional<uint32_t> tailStart);
  void SetWraps(std::vector<uint32_t> frames);
  void SetCursor(std::optional<uint32_t> frame);
  std::optional<uint32_t> Cursor() const { return m_cursor; }

  // Where the channel rows are drawn, and the column a frame falls in (for tests too).
  QRect PlotRect() const;
  int ColumnOf(uint32_t frame) const;
  static QColor WrapColor();
  // The kept picture; how many times it was drawn.
  size_t MemoryBytes() const;
  uint64_t PictureDraws() const { return m_pictureDraws; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Invalidate();
  void DrawCache();
  void DrawChannels(QPainter& painter, const QRect& plot, int rowHeight, qreal pixelRatio) const;
  void DrawTail(QPainter& painter, const QRect& plot) const;
  void DrawWraps(QPainter& painter, const QRect& plot) const;
  void DrawTimeAxis(QPainter& painter, const QRect& plot) const;
  QRect CursorRect(uint32_t frame) const;

  SampleFrames m_wave;
  const WaveSummary* m_summary = nullptr;
  uint32_t m_sampleRate = 0;
  std::optional<uint32_t> m_tailStart;
  std::vector<uint32_t> m_wraps;
  std::optional<uint32_t> m_cursor;
  QPixmap m_cache;
  bool m_cacheValid = false;
  uint64_t m_pictureDraws = 0;
};
