// What a render step may need besides the waves: where it reports a refusal, where it shows
// its progress, and what it carries from one window of a stream to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class Reporter;

// Where a stream's render stands, in frames at the source's rate: the result frames rendered of
// all of them (unknown while a pipe has not ended), and the source's length where it is known.
struct StreamPosition {
  uint64_t doneFrames = 0;
  std::optional<uint64_t> resultFrames;
  std::optional<uint64_t> sourceFrames;
  uint32_t sampleRate = 0;
};

// A text a long render step updates while it works ("[k/n]", then empty).
class ProgressText {
 public:
  virtual ~ProgressText() = default;
  virtual void SetText(const std::string& text) = 0;
  // Beside each text of a stream's render, for a front end that shows more than the count.
  virtual void SetPosition(const StreamPosition&) {}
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
