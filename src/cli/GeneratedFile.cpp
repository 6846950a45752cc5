// Writing a file that a build program generates.
#include "cli/GeneratedFile.h"

#include <cstdio>
#include <fstream>

// The file is closed before its state is tested, so a failed open, write or last flush ends in the
// message and false.
bool WriteGeneratedFile(const char* program, const std::string& folder, const char* name,
                        const std::string& text) {
  const std::string path = folder + "/" + name;
  std::ofstream file(path, std::ios::binary);
  file << text;
  file.close();
  if (file) return true;
  std::fprintf(stderr, "%s: cannot write %s\n", program, path.c_str());
  return false;
}
