// How alike the two sides are, from -1 (opposite) through 0 to +1 (identical), as a bar.
#pragma once

#include <QWidget>
#include <optional>

class CorrelationMeter : public QWidget {
  Q_OBJECT

 public:
  explicit CorrelationMeter(QWidget* parent = nullptr);
  void SetCorrelation(std::optional<double> correlation);
  std::optional<double> Correlation() const { return m_correlation; }
  QString Text() const;

  // The bar's track, and the pixel column a value falls on.
  QRect TrackRect() const;
  int ColumnOf(double value) const;
  static QColor BarColor(double value);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::optional<double> m_correlation;
};
