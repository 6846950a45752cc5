// Texts of the sound view.
#include "soundview/WaveFacts.h"

#include <QCoreApplication>
#include <array>
#include <cmath>

// Turns frame counts, formats and seconds into the texts of the sound view, and picks the spacing
// of the time axis. TickStep chooses the interval, and TimeLabel takes that same interval to
// decide how many decimals a label needs.
QString DurationText(uint64_t frames, uint32_t sampleRate) {
  const uint64_t milliseconds = sampleRate == 0 ? 0 : frames * 1000 / sampleRate;
  const uint64_t seconds = milliseconds / 1000;
  return QString("%1:%2:%3.%4")
      .arg(seconds / 3600)
      .arg(seconds / 60 % 60, 2, 10, QChar('0'))
      .arg(seconds % 60, 2, 10, QChar('0'))
      .arg(milliseconds % 1000, 3, 10, QChar('0'));
}

QString FormatText(const WaveFormat& format) {
  // Any channel count other than 1 reads as stereo.
  const QString channels = format.channels == 1
                               ? QCoreApplication::translate("SoundView", "モノラル")
                               : QCoreApplication::translate("SoundView", "ステレオ");
  return QCoreApplication::translate("SoundView", "%1 Hz  %2 ビット  %3")
      .arg(format.samplesPerSec)
      .arg(format.bitsPerSample)
      .arg(channels);
}

QString LimitedSamplesText(uint64_t samples) {
  if (samples == 0) return {};
  return QCoreApplication::translate("SoundView", "フルスケールを超えて制限したサンプル: %1")
      .arg(samples);
}

QString TimeLabel(double seconds, double step) {
  if (step < 1.0) {
    int decimals = 1;
    int64_t scale = 10;
    // Adds decimals until a step is at least one unit of the last place: 0.05 gives 0.5 at scale
    // 10, then 5 at scale 100, so two decimals. Comparing with 0.99 instead of 1 absorbs the
    // rounding error of steps such as 0.001.
    while (decimals < 6 && step * static_cast<double>(scale) < 0.99) {
      ++decimals;
      scale *= 10;
    }
    // Rounds to whole units before splitting, so that a carry reaches the minutes: 59.96 at one
    // decimal is 600 units and reads 1:00.0, not 59.10.
    const auto units = static_cast<int64_t>(std::llround(seconds * static_cast<double>(scale)));
    const int64_t whole = units / scale;
    const QString fraction = QString("%1").arg(units % scale, decimals, 10, QChar('0'));
    if (whole < 60) return QString("%1.%2").arg(whole).arg(fraction);
    const QString minutes =
        whole >= 3600 ? QString("%1:%2").arg(whole / 3600).arg(whole / 60 % 60, 2, 10, QChar('0'))
                      : QString::number(whole / 60);
    return QString("%1:%2.%3").arg(minutes).arg(whole % 60, 2, 10, QChar('0')).arg(fraction);
  }
  const auto whole = static_cast<int64_t>(std::llround(seconds));
  if (whole >= 3600) {
    return QString("%1:%2:%3")
        .arg(whole / 3600)
        .arg(whole / 60 % 60, 2, 10, QChar('0'))
        .arg(whole % 60, 2, 10, QChar('0'));
  }
  return QString("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QChar('0'));
}

double TickStep(double secondsPerPixel, int minimumPixels) {
  // Down to a few microseconds, so that a row zoomed in to single frames still has a tick.
  static constexpr std::array<double, 29> kSteps = {
      0.000005, 0.00001, 0.00002, 0.00005, 0.0001, 0.0002, 0.0005, 0.001, 0.002, 0.005,
      0.01,     0.02,    0.05,    0.1,     0.2,    0.5,    1,      2,     5,     10,
      15,       30,      60,      120,     300,    600,    900,    1800,  3600};
  const double wanted = secondsPerPixel * minimumPixels;
  // The table ascends, so the first step that is wide enough is also the smallest.
  for (const double step : kSteps) {
    if (step >= wanted) return step;
  }
  // Past the table, steps are whole hours: 4000 wanted seconds give 7200.
  return std::ceil(wanted / 3600) * 3600;
}
