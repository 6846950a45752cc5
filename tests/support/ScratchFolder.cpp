// Scratch folders for tests.
#include "ScratchFolder.h"

#include <cstdlib>
#include <stdexcept>
#include <system_error>

// Creates a uniquely named folder, throwing on failure, and deletes it with its contents on
// destruction, where errors are ignored because destructors must not throw.
ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "orbelle-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  m_path = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}
