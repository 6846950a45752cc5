// Opening, playing, ending and tearing down one playback on a QAudioSink.
#include "waveout/AudioSinkWaveOut.h"

#include <QCoreApplication>
#include <QMediaDevices>
#include <algorithm>
#include <vector>

#include "waveout/RetiredSinks.h"
#include "waveout/SinkFormat.h"

namespace {

// If the server stops consuming (suspended, hung), the listener still hears of the end this
// long after the sound should have finished, so the window does not wait for ever.
constexpr int64_t kStallGraceUs = 2'000'000;

// Never destroyed: a device held by a global wave is destroyed after every function-local
// static.
std::vector<AudioSinkWaveOut*>& LiveDevices() {
  static auto* devices = new std::vector<AudioSinkWaveOut*>;
  return *devices;
}

std::string Translated(const char* sourceText) {
  return QCoreApplication::translate("AudioSinkWaveOut", sourceText).toStdString();
}

std::string OpenFailure(QAudio::Error error) {
  if (error == QAudio::FatalError) {
    return Translated(
        QT_TRANSLATE_NOOP("AudioSinkWaveOut",
                          "音声サーバーとの接続が切れています (プログラムを起動し直してください)"));
  }
  return Translated(QT_TRANSLATE_NOOP("AudioSinkWaveOut", "音声出力装置を開けません"));
}

}  // namespace

AudioSinkWaveOut::AudioSinkWaveOut() { LiveDevices().push_back(this); }

AudioSinkWaveOut::~AudioSinkWaveOut() {
  Close();
  std::erase(LiveDevices(), this);
}

bool AudioSinkWaveOut::Open(const WaveFormat& format, PlaybackListener& listener, uint64_t playback,
                            std::string& error) {
  Close();
  QAudioFormat sinkFormat;
  if (!ToSinkFormat(format, sinkFormat, error)) return false;
  const QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    error = Translated(QT_TRANSLATE_NOOP("AudioSinkWaveOut", "音声出力装置が見つかりません"));
    return false;
  }
  if (!device.isFormatSupported(sinkFormat)) {
    error = FormatRefusal(format);
    return false;
  }
  auto sink = std::make_unique<QAudioSink>(device, sinkFormat);
  // The device list outlives a server that has gone away, so only opening a stream tells
  // whether this one can play; Write cannot report.
  sink->start();
  const QAudio::Error openError = sink->error();
  sink->stop();
  if (openError != QAudio::NoError) {
    error = OpenFailure(openError);
    return false;
  }
  m_sink = std::move(sink);
  m_endCheck = std::make_unique<QTimer>();
  m_endCheck->setSingleShot(true);
  m_endCheck->setTimerType(Qt::PreciseTimer);
  QObject::connect(m_endCheck.get(), &QTimer::timeout, [this] { CheckEnd(); });
  // A stream that breaks (the server went away) ends the playback now, not at its length.
  QObject::connect(m_sink.get(), &QAudioSink::stateChanged, m_endCheck.get(),
                   [this](QAudio::State state) {
                     if (state == QAudio::StoppedState && m_sink->error() != QAudio::NoError) {
                       Finish();
                     }
                   });
  m_listener = &listener;
  m_playback = playback;
  m_heardAtEnd = 0;
  m_noticeDue = true;
  return true;
}

void AudioSinkWaveOut::Write(const uint8_t* data, uint64_t size, uint64_t from) {
  if (m_sink == nullptr || !m_noticeDue || m_bytes != nullptr) return;
  m_startFrames =
      static_cast<int64_t>(from / static_cast<uint64_t>(m_sink->format().bytesPerFrame()));
  m_startUs = LengthUs(from);
  m_lengthUs = LengthUs(size) - m_startUs;
  m_bytes = new SwitchableBytes(data, size, from, m_sink.get());
  m_sinceStart.start();
  m_sink->start(m_bytes);
  if (m_sink->error() != QAudio::NoError) {
    Finish();
    return;
  }
  ScheduleEndCheck(m_lengthUs);
}

// The sink keeps its stream, so what it has queued of the old bytes is still heard and its
// processed time goes on counting from the first Write.
void AudioSinkWaveOut::Switch(const uint8_t* data, uint64_t size) {
  if (m_bytes == nullptr || !m_noticeDue) return;
  m_bytes->Switch(data, size);
  m_lengthUs = LengthUs(size) - m_startUs;
  CheckEnd();
}

bool AudioSinkWaveOut::SwitchToPart(const uint8_t* data, uint64_t from, uint64_t ready,
                                    uint64_t size) {
  if (m_bytes == nullptr || !m_noticeDue) return false;
  if (!m_bytes->SwitchToPart(data, from, ready, size)) return false;
  m_lengthUs = LengthUs(size);
  CheckEnd();
  return true;
}

void AudioSinkWaveOut::ExtendPart(uint64_t ready) {
  if (m_bytes != nullptr && m_noticeDue) m_bytes->Extend(ready);
}

int64_t AudioSinkWaveOut::LengthUs(uint64_t size) const {
  const QAudioFormat format = m_sink->format();
  const auto frames = static_cast<int64_t>(size / static_cast<uint64_t>(format.bytesPerFrame()));
  return frames * 1'000'000 / format.sampleRate();
}

// Never more than a second ahead, so that the timer of a long sound stays in range.
void AudioSinkWaveOut::ScheduleEndCheck(int64_t remainingUs) {
  const int64_t ms = std::clamp<int64_t>((remainingUs + 999) / 1000, 1, 1000);
  m_endCheck->start(static_cast<int>(ms));
}

// The sink runs dry about 100 ms before the server has played what it holds, so the end is
// when the played time reaches the sound's length, checked again as it approaches.
void AudioSinkWaveOut::CheckEnd() {
  const int64_t heardUs = m_sink->processedUSecs();
  const int64_t elapsedUs = m_sinceStart.nsecsElapsed() / 1000;
  if (heardUs >= m_lengthUs || m_sink->state() == QAudio::StoppedState ||
      elapsedUs > m_lengthUs + kStallGraceUs) {
    Finish();
    return;
  }
  ScheduleEndCheck(m_lengthUs - heardUs);
}

void AudioSinkWaveOut::Finish() {
  const bool noticeDue = m_noticeDue;
  if (noticeDue) m_heardAtEnd = HeardFrames();
  m_noticeDue = false;
  if (m_endCheck) m_endCheck->stop();
  if (m_sink) m_sink->stop();
  if (noticeDue) m_listener->PostPlaybackDone(m_playback);
}

void AudioSinkWaveOut::Reset() { Finish(); }

// Qt's processed time is the server's read position less the sink's latency, so it is what
// is being heard. A stopped sink counts nothing, so an ended playback stays where it ended
// until its window has heard of the end.
int64_t AudioSinkWaveOut::HeardFrames() const {
  if (m_sink == nullptr) return 0;
  if (!m_noticeDue) return m_heardAtEnd;
  return m_startFrames + m_sink->processedUSecs() * m_sink->format().sampleRate() / 1'000'000;
}

void AudioSinkWaveOut::Close() {
  Finish();
  Release();
}

void AudioSinkWaveOut::Release() {
  m_endCheck.reset();
  if (m_sink == nullptr) return;
  m_sink->stop();
  // The wave's memory may go as soon as this returns; the retired sink must not point at it.
  if (m_bytes != nullptr) m_bytes->close();
  m_bytes = nullptr;
  RetireSink(std::move(m_sink));
}

void AudioSinkWaveOut::ReleaseAll() {
  for (AudioSinkWaveOut* device : LiveDevices()) {
    device->m_noticeDue = false;
    device->Release();
  }
}
