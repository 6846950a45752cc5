// The PCM record to QAudioFormat mapping and the texts for formats that cannot be played.
#include "waveout/SinkFormat.h"

#include <QCoreApplication>

namespace {

// Qt 6.4's PulseAudio sink sizes its period as 20 ms of whole frames and divides by it, so a
// rate under 50 Hz crashes the program instead of failing.
constexpr uint32_t kLowestSinkRate = 50;

QString ChannelWords(uint16_t channels) {
  if (channels == 1) return QCoreApplication::translate("SinkFormat", "モノラル");
  if (channels == 2) return QCoreApplication::translate("SinkFormat", "ステレオ");
  return QCoreApplication::translate("SinkFormat", "%1 チャンネル").arg(channels);
}

}  // namespace

std::string FormatRefusal(const WaveFormat& format) {
  return QCoreApplication::translate("SinkFormat",
                                     "出力装置はこの形式 (%1 Hz, %2 ビット, %3) に対応していません")
      .arg(format.samplesPerSec)
      .arg(format.bitsPerSample)
      .arg(ChannelWords(format.channels))
      .toStdString();
}

bool ToSinkFormat(const WaveFormat& format, QAudioFormat& sinkFormat, std::string& reason) {
  QAudioFormat::SampleFormat sampleFormat = QAudioFormat::Unknown;
  if (format.formatTag == kWaveFormatPcm) {
    if (format.bitsPerSample == 8) sampleFormat = QAudioFormat::UInt8;
    if (format.bitsPerSample == 16) sampleFormat = QAudioFormat::Int16;
    if (format.bitsPerSample == 32) sampleFormat = QAudioFormat::Int32;
  } else if (format.formatTag == kWaveFormatFloat && format.bitsPerSample == 32) {
    sampleFormat = QAudioFormat::Float;
  }
  const bool framesMatch =
      format.channels > 0 && format.blockAlign == format.channels * (format.bitsPerSample / 8);
  if (sampleFormat == QAudioFormat::Unknown || !framesMatch ||
      format.samplesPerSec < kLowestSinkRate) {
    reason = FormatRefusal(format);
    return false;
  }
  sinkFormat = QAudioFormat();
  sinkFormat.setSampleRate(static_cast<int>(format.samplesPerSec));
  sinkFormat.setChannelCount(format.channels);
  sinkFormat.setSampleFormat(sampleFormat);
  return true;
}
