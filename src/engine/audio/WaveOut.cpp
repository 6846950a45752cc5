// The one WaveOut factory of the program, which every player opens its device from.
#include "audio/WaveOut.h"

#include <utility>

namespace {

WaveOutFactory& InstalledFactory() {
  static WaveOutFactory factory;
  return factory;
}

}  // namespace

void SetWaveOutFactory(WaveOutFactory factory) { InstalledFactory() = std::move(factory); }

std::unique_ptr<WaveOut> CreateWaveOut() {
  const WaveOutFactory& factory = InstalledFactory();
  return factory ? factory() : nullptr;
}
