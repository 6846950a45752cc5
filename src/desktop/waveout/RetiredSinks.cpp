// The sinks waiting to be destroyed.
#include "waveout/RetiredSinks.h"

#include <QTimer>
#include <chrono>

namespace {

// Far more than a round trip to a local server, even a busy one.
constexpr std::chrono::milliseconds kRetirement{1000};

}  // namespace

void RetireSink(std::unique_ptr<QAudioSink> sink) {
  sink->stop();
  QAudioSink* retired = sink.release();
  QTimer::singleShot(kRetirement, retired, &QObject::deleteLater);
}
