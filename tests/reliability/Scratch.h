// A scratch folder for one test, file contents, and snapshots of a whole folder tree so that a
// test can prove a refused run changed nothing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  std::string Path(const std::string& relative) const { return (m_root / relative).string(); }
  const std::filesystem::path& Root() const { return m_root; }

 private:
  std::filesystem::path m_root;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

// Every entry under root by relative path: a file's bytes, or "<dir>" for a folder.
using FolderSnapshot = std::map<std::string, std::vector<uint8_t>>;
FolderSnapshot SnapshotOf(const std::filesystem::path& root);
