// Whole-file reads and writes and folder listings for tests.
#include "Files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return {};
  struct stat info {};
  std::vector<uint8_t> bytes;
  if (fstat(fileno(file), &info) == 0) bytes.resize(static_cast<size_t>(info.st_size));
  size_t filled = std::fread(bytes.data(), 1, bytes.size(), file);
  // Files of /proc report no size; read them in pieces to their end.
  while (filled == bytes.size() && !std::feof(file) && !std::ferror(file)) {
    bytes.resize(filled + 4096);
    filled += std::fread(bytes.data() + filled, 1, 4096, file);
  }
  bytes.resize(std::ferror(file) ? 0 : filled);
  std::fclose(file);
  return bytes;
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  // An empty vector's data() may be null, which fwrite must not be given.
  const bool written =
      bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}
