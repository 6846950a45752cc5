// Drawing the progress line.
#include "cli/ProgressDisplay.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A line as wide as the terminal would wrap, and "\r" would then redraw only its last row.
size_t TerminalColumns(std::FILE* stream) {
  winsize size{};
  if (ioctl(fileno(stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
  return 80;
}

// Columns as a terminal shows UTF-8: one for every character; wide ones are rare in the
// line, which only its file names could bring.
size_t Columns(const std::string& text) {
  size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// The first columns of text, whole characters only.
std::string CutTo(const std::string& text, size_t columns) {
  size_t seen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == columns) {
      return text.substr(0, i);
    }
  }
  return text;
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
  const std::string line = CutTo(text, TerminalColumns(m_stream) - 1);
  const size_t width = Columns(line);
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
