// Where the engine sends texts the user must read: a message box, stderr, or a test's log.
#pragma once

#include <string>

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Report(const std::string& text) = 0;
};
