// Scratch folders, whole-file reads and writes, folder snapshots.
#include "Scratch.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

// Gives a test its own folder, which goes away with the Scratch object, and turns files and whole
// folder trees into bytes that can be compared. SnapshotOf reads files through ReadBytes, so two
// snapshots are equal only if names and contents both match.
Scratch::Scratch() {
  const char* base = std::getenv("TMPDIR") != nullptr ? std::getenv("TMPDIR") : "/tmp";
  std::string pattern = std::string(base) + "/orbelle-reliability-XXXXXX";
  // mkdtemp writes the chosen name over the X's in place, so m_root can be set only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no scratch folder");
  m_root = pattern;
}

Scratch::~Scratch() {
  // With an error code remove_all reports failure instead of throwing, which in a destructor would
  // end the program.
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

FolderSnapshot SnapshotOf(const std::filesystem::path& root) {
  FolderSnapshot snapshot;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    const std::string name = std::filesystem::relative(entry.path(), root).string();
    if (entry.is_directory()) {
      const std::string marker = "<dir>";
      snapshot[name] = {marker.begin(), marker.end()};
    } else {
      snapshot[name] = ReadBytes(entry.path().string());
    }
  }
  return snapshot;
}
