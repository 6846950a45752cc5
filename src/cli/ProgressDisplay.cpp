// Drawing the progress line.
#include "cli/ProgressDisplay.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include "cli/TerminalColumns.h"

namespace {

// A line as wide as the terminal would wrap, and "\r" would then redraw only its last row.
size_t ColumnsOf(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

}  // namespace

void ProgressDisplay::Show(const std::string& text) {
  if (text == m_shown) return;
  m_shown = text;
  if (!m_terminal) {
    std::fprintf(m_stream, "%s\n", text.c_str());
    std::fflush(m_stream);
    return;
  }
  const std::string line = FirstColumns(text, ColumnsOf(m_stream) - 1);
  const size_t width = TerminalColumns(line);
  // Spaces over what a longer line before left.
  const int padding = m_drawnWidth > width ? static_cast<int>(m_drawnWidth - width) : 0;
  std::fprintf(m_stream, "\r%s%*s", line.c_str(), padding, "");
  if (padding > 0) std::fprintf(m_stream, "\r%s", line.c_str());
  std::fflush(m_stream);
  m_drawnWidth = width;
}

void ProgressDisplay::Erase() {
  if (m_terminal && m_drawnWidth > 0) {
    std::fprintf(m_stream, "\r%*s\r", static_cast<int>(m_drawnWidth), "");
    std::fflush(m_stream);
  }
  m_drawnWidth = 0;
  m_shown.clear();
}
