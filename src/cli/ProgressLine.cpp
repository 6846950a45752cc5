// The progress line's figures and wording.
#include "cli/ProgressLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "language/Language.h"

std::string ClockText(double seconds) {
  const auto whole = static_cast<unsigned long long>(std::max(0.0, seconds));
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", whole / 3600, whole / 60 % 60, whole % 60);
  return text;
}

std::string ProgressLineText(const StreamPosition& position, double elapsed) {
  const double rate = std::max<uint32_t>(1, position.sampleRate);
  uint64_t inSource = position.doneFrames;
  // The echoes' tail lies past the source's end.
  if (position.sourceFrames) inSource = std::min(inSource, *position.sourceFrames);
  std::string text = ClockText(static_cast<double>(inSource) / rate);
  if (position.resultFrames && position.sourceFrames) {
    const uint64_t total = std::max<uint64_t>(1, *position.resultFrames);
    const uint64_t done = std::min(position.doneFrames, total);
    text = std::to_string(done * 100 / total) + "% " + text + InProgramLanguage(" / ", " of ") +
           ClockText(static_cast<double>(*position.sourceFrames) / rate);
  }
  text +=
      InProgramLanguage("、経過 ", ", ") + ClockText(elapsed) + InProgramLanguage("", " elapsed");
  if (position.resultFrames && position.doneFrames > 0) {
    // At the pace so far, waits included: a render held up by its source or its target is
    // not said to be nearly done.
    const uint64_t done = std::min(position.doneFrames, *position.resultFrames);
    const double left =
        elapsed * static_cast<double>(*position.resultFrames - done) / static_cast<double>(done);
    text += InProgramLanguage("、残り ", ", ") + ClockText(std::ceil(left)) +
            InProgramLanguage("", " left");
  }
  return text;
}
