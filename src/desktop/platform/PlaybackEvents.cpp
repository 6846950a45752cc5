// Posting the end-of-playback event.
#include "platform/PlaybackEvents.h"

#include <QCoreApplication>

PlaybackDoneEvent::PlaybackDoneEvent(uint64_t playback) : QEvent(Kind()), m_playback(playback) {}

QEvent::Type PlaybackDoneEvent::Kind() {
  static const auto kind = static_cast<QEvent::Type>(QEvent::registerEventType());
  return kind;
}

void PostingPlaybackListener::PostPlaybackDone(uint64_t playback) {
  // postEvent is safe from any thread and takes ownership of the event.
  QCoreApplication::postEvent(m_target, new PlaybackDoneEvent(playback));
}
