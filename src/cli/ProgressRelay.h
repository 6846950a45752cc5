// A batch's child hands its render's position to the batch through a pipe, a fixed-size record
// each time, so that the batch can show the progress of the file it waits for longest.
#pragma once

#include <optional>

#include "render/RenderContext.h"

class ProgressRelay : public ProgressText {
 public:
  // fd: the pipe's write end, made non-blocking: a batch that does not read at once misses a
  // position, and the render never waits for it.
  explicit ProgressRelay(int fd);
  void SetText(const std::string&) override {}
  void SetPosition(const StreamPosition& position) override;

 private:
  int m_fd;
};

// Reads what has come through the pipe's read end; the last position it held, or nothing.
// ended is set when the child has closed its end.
std::optional<StreamPosition> ReadRelayedPositions(int fd, bool& ended);
