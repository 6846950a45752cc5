// What a render step may need besides the waves: where it reports a refusal and where it shows
// its progress.
#pragma once

#include <string>

class Reporter;

// A text a long render step updates while it works ("[k/n]", then empty).
class ProgressText {
 public:
  virtual ~ProgressText() = default;
  virtual void SetText(const std::string& text) = 0;
};

struct RenderContext {
  Reporter& reporter;
  ProgressText* progress = nullptr;
};
