// Where the engine sends texts the user must read: a message box, stderr, or a test's log.
#pragma once

#include <string>

class Reporter {
 public:
  virtual ~Reporter() = default;
  virtual void Report(const std::string& text) = 0;
  // A failure the system gave a reason for (errno). A message box shows the text as it
  // stands; the command line ends the line with the reason.
  virtual void ReportWithReason(const std::string& text, int /*systemError*/) { Report(text); }
};
