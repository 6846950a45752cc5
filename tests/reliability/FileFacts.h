// What a test reads of a file without following a link: its status and its extended attributes.
#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <string>
#include <vector>

inline struct stat StatOf(const std::string& path) {
  struct stat info {};
  lstat(path.c_str(), &info);
  return info;
}

// The attribute's value; empty when the file has none of that name.
inline std::vector<uint8_t> Attribute(const std::string& path, const char* name) {
  std::vector<uint8_t> value(256);
  const ssize_t size = lgetxattr(path.c_str(), name, value.data(), value.size());
  value.resize(size < 0 ? 0 : static_cast<size_t>(size));
  return value;
}
