// A reporter that keeps every text the engine gives it, for tests to inspect.
#pragma once

#include <string>
#include <vector>

#include "audio/Reporter.h"

class RecordingReporter : public Reporter {
 public:
  void Report(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;
};
