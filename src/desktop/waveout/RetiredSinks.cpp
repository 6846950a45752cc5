// The sinks waiting to be destroyed.
#include "waveout/RetiredSinks.h"

#include <QTimer>
#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Far more than a round trip to a local server, even a busy one.
constexpr std::chrono::milliseconds kRetirement{1000};

// Never destroyed: it may be reached from the destructors of globals.
std::vector<QAudioSink*>& Retired() {
  static auto* sinks = new std::vector<QAudioSink*>;
  return *sinks;
}

}  // namespace

void RetireSink(std::unique_ptr<QAudioSink> sink) {
  sink->stop();
  QAudioSink* retired = sink.release();
  Retired().push_back(retired);
  QObject::connect(retired, &QObject::destroyed, [retired] { std::erase(Retired(), retired); });
  QTimer::singleShot(kRetirement, retired, &QObject::deleteLater);
}

void DestroyRetiredSinks() {
  while (!Retired().empty()) delete Retired().back();
}
