// The end-of-playback notice as an event posted to a window, from whatever thread the device
// reports on; the window handles it on the user-interface thread.
#pragma once

#include <QEvent>
#include <cstdint>

#include "audio/WaveOut.h"

class QObject;

class PlaybackDoneEvent : public QEvent {
 public:
  explicit PlaybackDoneEvent(uint64_t playback);
  static QEvent::Type Kind();
  uint64_t Playback() const { return m_playback; }

 private:
  uint64_t m_playback;
};

class PostingPlaybackListener : public PlaybackListener {
 public:
  explicit PostingPlaybackListener(QObject* target) : m_target(target) {}
  void PostPlaybackDone(uint64_t playback) override;

 private:
  QObject* m_target;
};
