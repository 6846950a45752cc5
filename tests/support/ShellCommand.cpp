// Running a shell command line from a test.
#include "ShellCommand.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>

// Runs a command line through popen and collects its output until the pipe closes, then takes the
// exit status; ShellQuote prepares single arguments for such a line.
int RunCommand(const std::string& commandLine, std::string& output) {
  output.clear();
  std::FILE* pipe = popen((commandLine + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::array<char, 4096> buffer;
  size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
    output.append(buffer.data(), n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}
