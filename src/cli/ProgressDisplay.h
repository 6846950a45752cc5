// Where a progress line is shown: on a terminal one line redrawn in place, cut to the
// terminal's width; on any other stream (asked for with --show-progress) a line each time it
// changes, as a log wants it.
#pragma once

#include <cstdio>
#include <string>

class ProgressDisplay {
 public:
  ProgressDisplay(std::FILE* stream, bool terminal) : m_stream(stream), m_terminal(terminal) {}

  // Draws text unless it is what stands already.
  void Show(const std::string& text);
  // Takes a terminal's line away so that a message can stand in its place; the next Show
  // draws it again.
  void Erase();

 private:
  std::FILE* m_stream;
  bool m_terminal;
  std::string m_shown;
  size_t m_drawnWidth = 0;
};
