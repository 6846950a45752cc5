// What a render step may need besides the waves: where it reports a refusal, where it shows
// its progress, and what it carries from one window of a stream to the next.
#pragma once

#include <memory>
#include <string>

class Reporter;

// A text a long render step updates while it works ("[k/n]", then empty).
class ProgressText {
 public:
  virtual ~ProgressText() = default;
  virtual void SetText(const std::string& text) = 0;
};

// What a render step keeps between the windows of a stream, where working it out again for
// each window would cost the whole length before it.
class StreamState {
 public:
  virtual ~StreamState() = default;
};

struct RenderContext {
  Reporter& reporter;
  ProgressText* progress = nullptr;
  // Set while a stream renders the result's windows in order, each a call of its own: the state
  // the window before left (empty before the first), for the step to take and replace. Null
  // when the result is rendered whole, or as one window on its own.
  std::unique_ptr<StreamState>* stream = nullptr;
};
