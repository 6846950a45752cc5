// The WaveOut device over a QAudioSink on the default output: plays one buffer in place, can
// go on from another at the same position, and tells its listener once, when the last sample
// has been heard or at Reset.
#pragma once

#include <QAudioSink>
#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "audio/WaveOut.h"
#include "waveout/SwitchableBytes.h"

class AudioSinkWaveOut final : public WaveOut {
 public:
  AudioSinkWaveOut();
  ~AudioSinkWaveOut() override;
  AudioSinkWaveOut(const AudioSinkWaveOut&) = delete;
  AudioSinkWaveOut& operator=(const AudioSinkWaveOut&) = delete;

  bool Open(const WaveFormat& format, PlaybackListener& listener, uint64_t playback,
            std::string& error) override;
  void Write(const uint8_t* data, uint64_t size, uint64_t from) override;
  void Switch(const uint8_t* data, uint64_t size) override;
  bool SwitchToPart(const uint8_t* data, uint64_t from, uint64_t ready, uint64_t size) override;
  void ExtendPart(uint64_t ready) override;
  void Reset() override;
  void Close() override;
  int64_t HeardFrames() const override;

  // Stops every device's sink without telling any listener: for the end of the program, when
  // the windows that would hear of it may be gone.
  static void ReleaseAll();

 private:
  int64_t LengthUs(uint64_t size) const;
  void ScheduleEndCheck(int64_t remainingUs);
  void CheckEnd();
  void Finish();
  void Release();

  std::unique_ptr<QAudioSink> m_sink;
  // A child of the sink, so that it lives as long as the sink may read it.
  SwitchableBytes* m_bytes = nullptr;
  std::unique_ptr<QTimer> m_endCheck;
  QElapsedTimer m_sinceStart;
  // The sink plays and counts from here on: its length and its processed time start there.
  int64_t m_startUs = 0;
  int64_t m_startFrames = 0;
  int64_t m_lengthUs = 0;
  PlaybackListener* m_listener = nullptr;
  uint64_t m_playback = 0;
  bool m_noticeDue = false;
  int64_t m_heardAtEnd = 0;
};
