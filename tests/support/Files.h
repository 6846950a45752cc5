// Whole-file reads and writes and folder listings for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes, in a block of exactly its size for a plain file (the fuzz targets watch
// allocations); empty when it cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// False when the file cannot be written whole.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
// Names of a folder's entries in sorted order, "." and ".." left out.
std::vector<std::string> FolderEntries(const std::string& folder);
